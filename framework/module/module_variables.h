// A module's variables as its sub-tests read and write them: bytes and words at their offsets, and where one
// lies in the image when a service is to be handed its address. Each group's own state view builds on it.
#pragma once

#include <cstdint>

#include "framework/module/module.h"
#include "framework/program/model_program.h"

namespace framework::module {

struct ModuleVariables {
    explicit ModuleVariables(Module& m) : v(m.variables()), module(m) {}

    std::uint8_t get(std::uint16_t at) { return v.byte(at); }
    void put(std::uint16_t at, unsigned value) { v.set_byte(at, static_cast<std::uint8_t>(value)); }
    std::uint16_t word(std::uint16_t at) { return v.word(at); }
    void put_word(std::uint16_t at, unsigned value) { v.set_word(at, static_cast<std::uint16_t>(value)); }

    std::uint16_t image_offset(std::uint16_t at)
    {
        return static_cast<std::uint16_t>(v.base() - (std::uint32_t{module.program().segment()} << 4) + at);
    }

    machine::RecordView v;
    Module& module;
};

} // namespace framework::module
