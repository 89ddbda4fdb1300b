/*
 * Builds the image by appending to one byte vector, whose length is the offset of the next piece.
 * The place methods note that offset in the layout and then append, so the order of the calls
 * alone decides where things lie. Addresses of pieces placed later are patched in afterwards with
 * set_word. finish comes last: it checks the size, pads the image and moves the bytes out of the
 * builder.
 */
#include "framework/image/image_builder.h"

#include <stdexcept>

namespace framework {

ImageBuilder::ImageBuilder(std::uint16_t image_size)
{
    layout_.image_size = image_size;
    bytes_.reserve(image_size);
}

void ImageBuilder::zeros(std::uint16_t count) { bytes_.insert(bytes_.end(), count, 0); }

void ImageBuilder::put(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

void ImageBuilder::put_bytes(const std::vector<std::uint8_t>& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

// Low byte first, as the processor reads words.
void ImageBuilder::put_word(std::uint16_t w)
{
    bytes_.push_back(static_cast<std::uint8_t>(w));
    bytes_.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Overwrites two bytes already placed and never grows the image; at() throws past the end.
void ImageBuilder::set_word(std::uint16_t at, std::uint16_t w)
{
    bytes_.at(at) = static_cast<std::uint8_t>(w);
    bytes_.at(at + 1u) = static_cast<std::uint8_t>(w >> 8);
}

// Pads with zeros up to a multiple of `to`, which must not be 0: 35 bytes aligned to 16 become 48.
void ImageBuilder::align(std::uint16_t to)
{
    while (bytes_.size() % to) bytes_.push_back(0);
}

void ImageBuilder::place_stack(std::uint16_t size)
{
    zeros(size);
    layout_.stack_size = size;
    // The stack grows down from its end, so the header's first byte is also the stack top.
    layout_.header = here();
}

// Works in two passes, since a field may hold the address of one that comes after it: the first
// places all fields and notes their slots, the second fills in the addresses.
void ImageBuilder::place_header(const HeaderFields& fields)
{
    std::vector<std::uint16_t> value_at(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const HeaderField& f = fields[i];
        const std::uint16_t start = here();
        put(f.label);
        value_at[i] = here();
        put_bytes(f.value);
        if (f.size) {
            // The size covers label and value together: 10 and 4 bytes in a slot of 16 leave 2
            // zeros. A size of 0 means no padding and no check.
            if (here() - start > f.size) throw std::logic_error("header field " + f.label + " overruns its slot");
            zeros(static_cast<std::uint16_t>(f.size - (here() - start)));
        }
        // The slot points at the value, behind the label.
        if (f.slot) layout_.slots[static_cast<std::size_t>(*f.slot)] = value_at[i];
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        for (const auto& [at, target] : fields[i].addresses) {
            set_word(static_cast<std::uint16_t>(value_at[i] + at), layout_.slot(target));
        }
        for (const HeaderField::Inner& in : fields[i].inner_addresses) {
            // Points inside the target field, `offset` bytes past the start of its value.
            set_word(static_cast<std::uint16_t>(value_at[i] + in.at),
                     static_cast<std::uint16_t>(layout_.slot(in.field) + in.offset));
        }
    }
}

void ImageBuilder::note_placeholders(std::uint16_t record_text, const std::string& text)
{
    // The search goes on 8 characters further, past the whole placeholder.
    for (std::size_t at = text.find("Txxxxxxx"); at != std::string::npos; at = text.find("Txxxxxxx", at + 8)) {
        layout_.name_places.push_back(static_cast<std::uint16_t>(record_text + at));
    }
    for (const std::string_view key : {std::string_view("Version 1.00"), std::string_view("TEST V1.00")}) {
        const std::size_t at = text.find(key);
        if (at != std::string::npos) {
            // Only the last four characters of the key, the number itself, are noted: "Version
            // 1.00" found at 3 gives 3 + 12 - 4 = 11. For each key the first match in a text
            // counts.
            layout_.version_places.push_back(static_cast<std::uint16_t>(record_text + at + key.size() - 4));
        }
    }
}

std::uint16_t ImageBuilder::place_list(Text id, const RecordList& records, bool end)
{
    TextPlace& place = layout_.texts[static_cast<std::size_t>(id)];
    place.list = here();
    place.records.clear();
    for (const TextRecord& r : records) {
        // The length is stored in one byte, and 0 there ends a list, so 1 to 255 characters are
        // allowed.
        if (r.text.empty() || r.text.size() > 255) throw std::logic_error("a screen record of bad length");
        place.records.push_back(here());
        bytes_.push_back(r.row);
        bytes_.push_back(r.column);
        bytes_.push_back(static_cast<std::uint8_t>(r.text.size()));
        // Must come before the text is appended, while here() is still the offset of its first
        // character.
        note_placeholders(here(), r.text);
        put(r.text);
    }
    if (end) bytes_.insert(bytes_.end(), {0, 0, 0});
    return place.list;
}

// For lists without a Text id: the returned offset is the only trace of where it lies, and
// placeholders in it are not noted. Lengths are not checked here, so each text must have 1 to 255
// characters.
std::uint16_t ImageBuilder::place_list(const RecordList& records)
{
    const std::uint16_t at = here();
    for (const TextRecord& r : records) {
        bytes_.push_back(r.row);
        bytes_.push_back(r.column);
        bytes_.push_back(static_cast<std::uint8_t>(r.text.size()));
        put(r.text);
    }
    bytes_.insert(bytes_.end(), {0, 0, 0});
    return at;
}

// The text must not contain '$' itself, as the DOS call stops at the first one.
void ImageBuilder::place_message(Message id, std::string_view text)
{
    layout_.messages[static_cast<std::size_t>(id)] = here();
    put(text);
    bytes_.push_back('$');
}

void ImageBuilder::place_marker(std::string_view marker)
{
    if (marker.size() != 16) throw std::logic_error("a module marker is 16 characters");
    put(marker);
}

void ImageBuilder::place_routine(Routine id, std::uint16_t size)
{
    layout_.routines[static_cast<std::size_t>(id)] = here();
    place_code_bytes(size);
}

void ImageBuilder::place_code_bytes(std::uint16_t size)
{
    // Stand-in code bytes, different from place to place, so nothing reads them as zeros or text.
    std::uint32_t x = 0x9E3779B9u ^ (static_cast<std::uint32_t>(here()) * 0x85EBCA6Bu);
    // The sequence depends only on the starting offset, so the same layout gives the same bytes in
    // each build.
    for (std::uint16_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes_.push_back(static_cast<std::uint8_t>(x));
    }
}

std::vector<std::uint8_t> ImageBuilder::finish()
{
    // Taken before the padding, so that code_end marks the end of the placed bytes and not of the
    // image.
    layout_.code_end = here();
    // Has to precede the resize, which would silently cut an image that is too long.
    if (bytes_.size() > layout_.image_size) throw std::logic_error("the image does not fit its size word");
    bytes_.resize(layout_.image_size, 0);
    return std::move(bytes_);
}

} // namespace framework
