// A program of the suite, or a stand-in, as a file on the simulated disk. Its code is native (the program
// registry's), so the file holds only what DOS needs to find, load and start it by name: a small header naming the
// registered program and the size of its image in memory, then zeros up to that size. Renaming, copying or
// deleting the file has the effect it had on the real disk; a file without the header is no program of ours.
//
// Two forms, as DOS had them:
//   executable (.EXE): a standard MZ header (no relocations, 16 paragraphs of stack above the image, SS:SP and
//     CS:IP as below) whose bytes from 1Ch on carry the marker; the load module behind the header is the image,
//     loaded at PSP + 10h and entered at its offset 0, the stack at image end : 0100h.
//   memory image (.COM, .OVL and the like): the file is the image, loaded at PSP:0100h and entered there; it
//     opens with a short jump over the marker, so a loader that looks for "MZ" takes it for an image.
//
// The marker: "PCDIAGNP", a version byte (1), a spare byte, the image size in paragraphs (word), the length of the
// registry name and the name (upper case, at most 32 characters).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace machine::dos {

enum class ProgramForm { executable, image };

struct ProgramHeader {
    ProgramForm form = ProgramForm::executable;
    std::string name;                  // as registered
    std::uint16_t image_paragraphs = 0;
    std::uint32_t header_bytes = 0;    // what precedes the image in the file (0 for the image form)
    std::uint32_t file_bytes() const { return header_bytes + image_paragraphs * 16u; }
};

inline constexpr std::size_t kMaxProgramName = 32;
// An image must leave its stack room in the one segment it runs in.
inline constexpr std::uint16_t kMaxImageParagraphs = 0x0FE0;
// The stack the executable form asks for above its image.
inline constexpr std::uint16_t kExecutableStackParagraphs = 0x10;

// The form a file name's extension calls for: .EXE an executable, anything else an image.
ProgramForm form_for_file_name(std::string_view file_name);

// The whole file. `image_paragraphs` is clamped to what the form allows (at least the header's own size).
std::vector<std::uint8_t> make_program_file(ProgramForm form, std::string_view name, std::uint16_t image_paragraphs);

// The header from a file's (or a memory image's) first bytes; nothing when they are not one of ours.
std::optional<ProgramHeader> read_program_header(std::span<const std::uint8_t> first_bytes);

// How many bytes `read_program_header` needs at most.
inline constexpr std::size_t kProgramHeaderMax = 0x60;

} // namespace machine::dos
