// Output names: "%%" is one percent sign in every name the renderer writes to, a single
// picture's, a line's of --views, a GIF's and numbered frames' alike; the messages quote
// the name as written.

#include "rendertool.h"

#include "messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace rendertest;

TEST_F(RenderTool, DoublePercentIsOnePercentSignInEveryOutputName) {
    const fs::path views = root_ / "views.txt";
    std::ofstream(views) << "-o '" << (out_ / "line 50%%.bmp").string() << "'\n";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> files;
    } cases[] = {
        {{"-o", (out_ / "50%%.png").string()}, {"50%.png"}},
        {{"--format", "svg", "-o", (out_ / "100%%%%").string()}, {"100%%"}},
        {{"--views", views.string()}, {"line 50%.bmp"}},
        {{"--frames", "2", "-o", (out_ / "50%%.gif").string()}, {"50%.gif"}},
        {{"--frames", "2", "-o", (out_ / "50%%-%d.ppm").string()}, {"50%-0.ppm", "50%-1.ppm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        fs::remove_all(out_);
        fs::create_directory(out_);
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(OutputFiles(), c.files);
    }

    const RunResult run = Run({"-o", (out_ / "missing" / "50%%.png").string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "torusplot-render: cannot write " +
                           QuotedText((out_ / "missing" / "50%.png").string()) +
                           ": No such file or directory\n");
}

} // namespace
