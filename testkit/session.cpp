#include "testkit/session.h"

#include <stdexcept>

#include "machine/bios/boot.h"
#include "machine/devices/key_words.h"

namespace testkit {

Session::Session(const machine::Profile& profile, Program program)
    : machine_(std::make_unique<machine::Machine>(profile)),
      runner_(std::make_unique<machine::Runner>(*machine_, machine::firmware_boot(std::move(program))))
{
    runner_->set_reset_handler(machine::firmware_reset());
}

void Session::press(std::uint16_t key_word)
{
    machine_->host_keys().push_back(key_word);
}

void Session::type(std::string_view text)
{
    for (char c : text) {
        const auto k = machine::keys::key_word_for_char(c);
        if (!k) throw std::invalid_argument(std::string("no key types '") + c + "'");
        press(*k);
    }
}

} // namespace testkit
