// The media texts of the image: the media question, the 2HD mode question, the detection's result record and
// the four media/drive texts it shows.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::media {

// Where the drive digit and the media/drive text go in their records' texts.
inline constexpr std::uint16_t kQuestionDigit = 15; // "Media in drive#1 ..."
inline constexpr std::uint16_t kResultDigit = 4;    // "FDD#1 Media/drive type "
inline constexpr std::uint16_t kResultName = 23;
inline constexpr std::uint16_t kNameLength = 11;

struct MediaTexts {
    std::uint16_t question = 0;      // the list of the media question
    std::uint16_t mode_question = 0; // the list of the 2HD mode question
    std::uint16_t result = 0;        // the list of the result record
    std::uint16_t names = 0;         // the media/drive texts, 11 characters each, by media type
};

// Where `place_texts` put them in this program's image.
MediaTexts media_texts(ModelProgram& p);

void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::media
