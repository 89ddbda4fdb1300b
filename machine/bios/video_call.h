// One INT 10H call: the video BIOS's view of the data area (40:49-40:66, 40:84-40:89) and of the adapter's ports,
// and the services themselves. Everything the BIOS keeps lives in those bytes and registers, so a call object
// holds nothing between calls.
#pragma once

#include <cstdint>

#include "machine/bios/video_modes.h"
#include "machine/core/memory.h"
#include "machine/core/registers.h"

namespace machine {

class Bios;
class Core;
class Video;
struct Profile;

class VideoCall {
public:
    explicit VideoCall(Bios& bios);

    void dispatch(Registers& r);
    // AH=00h: the mode in the low 7 bits, bit 7 keeps the memory. A mode the BIOS does not set changes nothing.
    void set_mode(std::uint8_t al);

private:
    struct Cursor {
        int row = 0, column = 0;
    };

    // --- data area ---
    std::uint8_t mode_number() { return bda_.byte(0x49); }
    const video_modes::Mode& mode();
    int columns() { return bda_.word(0x4A); }
    int rows() { return bda_.byte(0x84) + 1; }
    std::uint16_t page_size() { return bda_.word(0x4C); }
    std::uint8_t active_page() { return bda_.byte(0x62); }
    std::uint16_t crtc_port() { return bda_.word(0x63); }
    Cursor cursor(int page);
    void set_cursor(int page, Cursor at);
    std::uint32_t text_base(int page);

    // --- the adapter's registers, through its ports as the BIOS code drives them ---
    void crtc_write(std::uint8_t index, std::uint8_t value);
    std::uint8_t crtc_read(std::uint8_t index);
    void attr_write(std::uint8_t index, std::uint8_t value);
    std::uint8_t attr_read(std::uint8_t index);
    void ext_write(std::uint8_t index, std::uint8_t value);
    std::uint8_t ext_read(std::uint8_t index);
    void dac_write(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // --- mode set (video_mode_set.cpp) ---
    void program_registers(const video_modes::Mode& m, int lines, int char_height);
    void program_crtc(const video_modes::Mode& m, int lines, int char_height);
    void load_palette(const video_modes::Mode& m);
    void load_dac(const video_modes::Mode& m);
    void clear_memory(const video_modes::Mode& m);
    void set_data_area(const video_modes::Mode& m, int char_height, bool keep);
    void set_cga_palette(std::uint8_t palette_byte);
    void character_generator(Registers& r);
    void set_text_rows(int char_height);
    void alternate_select(Registers& r);
    void palette_service(Registers& r);

    // --- text and cursor services (video_bios.cpp) ---
    void set_cursor_shape(std::uint16_t shape);
    void set_page(std::uint8_t page);
    void scroll(Registers& r, bool up);
    void scroll_page(int page, int top, int left, int bottom, int right, int lines, bool up, std::uint8_t fill);
    void read_char(Registers& r);
    void write_chars(int page, std::uint8_t code, std::uint8_t attribute, int count, bool with_attribute);
    void teletype(int page, std::uint8_t code, std::uint8_t attribute, bool with_attribute);
    void write_string(Registers& r);
    void background(Registers& r);
    void beep();
    void maker_service(Registers& r);

    Core& m_;
    Video& video_;
    const Profile& profile_;
    Memory& mem_;
    RecordView bda_;
};

} // namespace machine
