// Lays a model program's image out byte by byte, in image order, and records in the layout where each piece
// landed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/image/layout.h"
#include "framework/model/header_field.h"
#include "framework/model/screen_record.h"

namespace framework {

class ImageBuilder {
public:
    explicit ImageBuilder(std::uint16_t image_size);

    std::uint16_t here() const { return static_cast<std::uint16_t>(bytes_.size()); }
    ImageLayout& layout() { return layout_; }

    void zeros(std::uint16_t count);
    void put(std::string_view text);
    void put_bytes(const std::vector<std::uint8_t>& bytes);
    void put_word(std::uint16_t w);
    void set_word(std::uint16_t at, std::uint16_t w);
    void set_byte(std::uint16_t at, std::uint8_t v) { bytes_.at(at) = v; }
    void align(std::uint16_t to);

    // The stack area and the header behind it.
    void place_stack(std::uint16_t size);
    void place_header(const HeaderFields& fields);
    // A list of records ending with a record of length 0; the title placeholders in it are noted.
    // `end` false: the list runs on into the next one placed (a list that ends with another list).
    std::uint16_t place_list(Text id, const RecordList& records, bool end = true);
    std::uint16_t place_list(const RecordList& records);
    // A text ending with '$' for INT 21H AH=09h.
    void place_message(Message id, std::string_view text);
    // A module marker: 16 characters in the code stream.
    void place_marker(std::string_view marker);
    // A routine's code bytes (stand-in bytes: the code itself is native).
    void place_routine(Routine id, std::uint16_t size = 32);
    // Stand-in code bytes of a module's stretch.
    void place_code_bytes(std::uint16_t size);

    // The finished image, zero-filled to its size; throws when the pieces do not fit.
    std::vector<std::uint8_t> finish();

private:
    void note_placeholders(std::uint16_t record_text, const std::string& text);

    std::vector<std::uint8_t> bytes_;
    ImageLayout layout_;
};

} // namespace framework
