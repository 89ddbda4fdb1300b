/*
 * Builds the media questions, the result line and the type names into the program image, and later
 * hands their places to the code that shows them. place_texts has to run while the image is built,
 * since media_texts looks up what it placed.
 */
#include "framework/media/media_texts.h"

#include <string>
#include <string_view>

#include "framework/image/image_builder.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"

namespace framework::media {

namespace {

// Both questions have the drive digit at the same index, 15, so one patch position serves either.
constexpr std::string_view kAllTypesQuestion = "Media in drive#1 mode    (0:2DD,1:2D,2:2D-2HD/2DD,3:2HD) ? ";
constexpr std::string_view kDdOrHdQuestion = "Media in drive#1 mode    (0:2DD,3:2HD) ? ";
constexpr std::string_view kModeQuestion = "2HD Media mode           (1:1.20MB/2:1.44MB) ? ";
constexpr std::string_view kResult = "FDD#1 Media/drive type ";
// The result column leaves room for the 34 characters of text and name on an 80-column row.
constexpr std::uint8_t kModeRow = 21, kResultRow = 13, kResultColumn = 45;
// By media type: 0 2DD, 1 2D, 2 2D-2HD/2DD, 3 2HD.
constexpr std::string_view kNames[] = {"2DD/2HD    ", "2D/2D      ", "2D/2HD     ", "2HD/2HD    "};

} // namespace

void place_texts(ImageBuilder& b, const ModelData& model)
{
    // The same variant limits the accepted answers in ask_media_types, so the choices shown match
    // those taken.
    const std::string_view question = model.variants.media_types == MediaTypes::DdOrHd ? kDdOrHdQuestion
                                                                                        : kAllTypesQuestion;
    b.place_list(Text::MediaQuestion, {{model.variants.media_question_row, 0, std::string(question)}});
    b.place_list(Text::MediaModeQuestion, {{kModeRow, 0, std::string(kModeQuestion)}});
    // The first name fills the 11 places that a name needs; all names are padded to that width, so
    // one fully covers another.
    b.place_list(Text::MediaResult, {{kResultRow, kResultColumn, std::string(kResult) + std::string(kNames[0])}});
    // Taken just before the names are put, so it marks the first one. They follow in type order,
    // 11 characters each: type 3 starts 33 further on.
    b.layout().media_names = b.here();
    for (const std::string_view name : kNames) b.put(name);
}

MediaTexts media_texts(ModelProgram& p)
{
    return {p.text(Text::MediaQuestion), p.text(Text::MediaModeQuestion), p.text(Text::MediaResult),
            p.layout().media_names};
}

} // namespace framework::media
