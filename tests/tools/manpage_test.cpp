// The renderer's manual page against its tables: every option introduced, every view and
// every format named.

#include "../manpage.h"

#include "imagefile.h"
#include "renderoptions.h"
#include "views.h"

#include <gtest/gtest.h>

namespace {

TEST(RendererManPage, ListsEveryOptionViewAndFormat) {
    const std::string page = ReadManPage(RENDERER_MAN_PAGE);
    ASSERT_FALSE(page.empty()) << RENDERER_MAN_PAGE;
    EXPECT_TRUE(PromisesWholeNamesOnly(page));
    for (const std::string& option : TableOptions(RenderOptionTable()))
        EXPECT_TRUE(IntroducesOption(page, option)) << option;
    for (const StandardView& view : kStandardViews)
        EXPECT_TRUE(NamesWord(page, view.key)) << view.key;
    for (const ImageFormatInfo& format : kImageFormats)
        EXPECT_NE(page.find(std::string("\\fI") + format.name + "\\fR"), std::string::npos) << format.name;
}

} // namespace
