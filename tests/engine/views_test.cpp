// Views set by angles: the axonometries as they are taught, their true reduction, the
// multi-view conventions, and where zooming stops being useful.

#include "views.h"

#include "draw3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>

// Found by argument-dependent lookup in the preset's own (global) namespace, so it names the case.
void PrintTo(const AxonometryPreset& p, std::ostream* os) {
    *os << p.key;
}

namespace {

ProjectionTexts Texts(const ParameterTexts& texts) {
    constexpr auto fields = kGroupFields<FieldGroup::Projection>;
    ProjectionTexts out{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        out[i] = texts[fields[i]].c_str();
    return out;
}

class AxonometryPresets : public testing::TestWithParam<AxonometryPreset> {};

// Each standard axonometry typed as angles and scales gives the standard view's texts exactly,
// so a view set up by angles is the same picture as the menu's.
TEST_P(AxonometryPresets, GiveTheStandardViewsTexts) {
    const AxonometryPreset& preset = GetParam();
    ParameterTexts texts = DefaultParameterTexts();
    AxonometryTexts(texts, preset.axonometry);
    const StandardView* view = FindStandardView(preset.key);
    ASSERT_NE(view, nullptr);
    const ProjectionTexts written = Texts(texts);
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::string(written[i]), view->texts[i]) << "projection text " << i;
}

INSTANTIATE_TEST_SUITE_P(Axonometry, AxonometryPresets, testing::ValuesIn(kAxonometryPresets),
                         [](const auto& info) { return std::string(info.param.key); });

struct Angles {
    double alpha, beta;
};

class OrthographicAngles : public testing::TestWithParam<Angles> {};

// At its true reduction an axonometry is an orthographic projection: the rows of i', j', k'
// are orthonormal, so no length along the viewing direction leaks into the picture.
TEST_P(OrthographicAngles, GiveOrthonormalRows) {
    const Angles a = GetParam();
    const std::optional<std::array<double, 3>> scales = OrthographicScales(a.alpha, a.beta);
    ASSERT_TRUE(scales);
    const Projection p = AxonometricProjection({a.alpha, a.beta, (*scales)[0], (*scales)[1], (*scales)[2]});
    EXPECT_NEAR(p.i1 * p.i1 + p.j1 * p.j1 + p.k1 * p.k1, 1, 1e-12);
    EXPECT_NEAR(p.i2 * p.i2 + p.j2 * p.j2 + p.k2 * p.k2, 1, 1e-12);
    EXPECT_NEAR(p.i1 * p.i2 + p.j1 * p.j2 + p.k1 * p.k2, 0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Axonometry, OrthographicAngles,
                         testing::Values(Angles{30, 30}, Angles{42, 7}, Angles{7, 42}, Angles{10, 20},
                                         Angles{1, 88.5}));

TEST(OrthographicScales, IsometricIsReducedToTheSquareRootOfTwoThirds) {
    const std::optional<std::array<double, 3>> scales = OrthographicScales(30, 30);
    ASSERT_TRUE(scales);
    for (const double s : *scales)
        EXPECT_NEAR(s, std::sqrt(2.0 / 3.0), 1e-15);
    // The orthographic isometric: the model's diagonal (1, 1, 1) is seen end-on.
    ParameterTexts texts = DefaultParameterTexts();
    AxonometryTexts(texts, {30, 30, (*scales)[0], (*scales)[1], (*scales)[2]});
    const ProjectionTexts written = Texts(texts);
    const ProjectionTexts expected = {"-0.707107", "-0.408248", "0.707107", "-0.408248", "0", "0.816497"};
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::string(written[i]), expected[i]) << "projection text " << i;
    const Projection p = AxonometricProjection({30, 30, (*scales)[0], (*scales)[1], (*scales)[2]});
    EXPECT_NEAR(p.i1 + p.j1 + p.k1, 0, 1e-15);
    EXPECT_NEAR(p.i2 + p.j2 + p.k2, 0, 1e-15);
}

TEST(OrthographicScales, DimetricIsTheTaughtReduction) {
    const std::optional<std::array<double, 3>> scales = OrthographicScales(42, 7);
    ASSERT_TRUE(scales);
    // 0.47 : 0.94 : 0.94, which drawing rounds to 1/2 : 1 : 1.
    EXPECT_NEAR((*scales)[0], 0.4661, 1e-4);
    EXPECT_NEAR((*scales)[1], 0.9451, 1e-4);
    EXPECT_NEAR((*scales)[2], 0.9431, 1e-4);
}

TEST(OrthographicScales, RefuseAnglesNoOrthographicProjectionDraws) {
    // An axis drawn level or angles adding up to 90 are oblique: cavalier 45, 0, planometric 30, 60.
    for (const Angles a : {Angles{0, 0}, Angles{60, 40}, Angles{45, 46}, Angles{-1, 30}, Angles{30, 91},
                           Angles{std::nan(""), 30}, Angles{45, 0}, Angles{0, 30}, Angles{90, 0},
                           Angles{30, 60}, Angles{45, 45}})
        EXPECT_FALSE(OrthographicScales(a.alpha, a.beta)) << a.alpha << ", " << a.beta;
}

TEST(AxonometryText, SixDecimalsWithoutTrailingZerosOrNegativeZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{-0.8660254037844386, "-0.866025"}, {0.5, "0.5"}, {-1e-17, "0"}, {1, "1"}, {2.0000004, "2"},
                 {-0.4082482904638631, "-0.408248"}};
    for (const auto& c : cases)
        EXPECT_EQ(AxonometryText(c.value), c.text) << c.value;
}

// ---------------------------------------------------------------- the axonometry of a view

// The projection texts given, the rest the defaults.
ParameterTexts WithProjection(const ProjectionTexts& projection) {
    ParameterTexts texts = DefaultParameterTexts();
    WriteProjectionTexts(texts, projection);
    return texts;
}

struct InverseCase {
    const char* name;
    ProjectionTexts texts;
    std::optional<Axonometry> axonometry; // as shortly written as the texts allow
};

const InverseCase kInverseCases[] = {
    {"Isometric", kStandardViews[0].texts, Axonometry{30, 30, 1, 1, 1}},
    {"Dimetric", kStandardViews[1].texts, Axonometry{42, 7, 0.5, 1, 1}},
    {"Cavalier", kStandardViews[2].texts, Axonometry{45, 0, 1, 1, 1}},
    {"Cabinet", kStandardViews[3].texts, Axonometry{45, 0, 0.5, 1, 1}},
    {"Planometric", kStandardViews[4].texts, Axonometry{30, 60, 1, 1, 1}},
    // The program's start-up view: cabinet's angle at the scale that makes i' (-0.5, -0.5).
    {"StartUp", {"-0.5", "-0.5", "1", "0", "0", "1"}, Axonometry{45, 0, 0.707107, 1, 1}},
    // The true isometric: 0.816497 at 30 degrees gives 0.4082485, which rounds up; the dialog
    // finds it as the true reduction of 30, 30 instead.
    {"TrueIsometric",
     {"-0.707107", "-0.408248", "0.707107", "-0.408248", "0", "0.816497"},
     Axonometry{29.99997, 29.99997, 0.816497, 0.816497, 0.816497}},
    // x straight down: alpha 90.
    {"XDown", {"0", "-0.5", "1", "0", "0", "1"}, Axonometry{90, 0, 0.5, 1, 1}},
    // No axonometry as taught: an axis seen end-on, z leaning, an axis above the horizontal or
    // on the other side, a scale beyond 100, a text that is no number.
    {"Front", kStandardViews[5].texts, std::nullopt},
    {"Top", kStandardViews[6].texts, std::nullopt},
    {"ZLeaning", {"-0.866025", "-0.5", "0.866025", "-0.5", "0.1", "1"}, std::nullopt},
    {"XAbove", {"-0.866025", "0.5", "0.866025", "-0.5", "0", "1"}, std::nullopt},
    {"YOnTheLeft", {"-0.866025", "-0.5", "-0.866025", "-0.5", "0", "1"}, std::nullopt},
    {"HugeScale", {"-500", "-500", "1", "0", "0", "1"}, std::nullopt},
    {"NoNumber", {"-0.5", "x", "1", "0", "0", "1"}, std::nullopt},
};

void PrintTo(const InverseCase& c, std::ostream* os) {
    *os << c.name;
}

class AxonometryOfAView : public testing::TestWithParam<InverseCase> {};

// The dialog opens at the view's own axonometry: written back, it gives the view's texts.
TEST_P(AxonometryOfAView, IsTheShortestThatGivesTheTextsBack) {
    const InverseCase& c = GetParam();
    const ParameterTexts texts = WithProjection(c.texts);
    const std::optional<Axonometry> found = AxonometryOf(texts);
    ASSERT_EQ(found.has_value(), c.axonometry.has_value());
    if (!found) return;
    const double got[] = {found->alpha, found->beta, found->sx, found->sy, found->sz};
    const double want[] = {c.axonometry->alpha, c.axonometry->beta, c.axonometry->sx, c.axonometry->sy,
                           c.axonometry->sz};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(got[i], want[i]) << "value " << i << ": " << std::setprecision(17) << got[i];
    ParameterTexts back = texts;
    AxonometryTexts(back, *found);
    EXPECT_EQ(back, texts);
}

INSTANTIATE_TEST_SUITE_P(Axonometry, AxonometryOfAView, testing::ValuesIn(kInverseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Typed angles and scales come back as typed, to the dialog's six decimals.
TEST(AxonometryOf, GivesTypedAxonometriesBack) {
    const Axonometry typed[] = {{20, 10, 0.9, 0.8, 1.1},
                                {12.5, 3.25, 1, 1, 1},
                                {0, 40, 2, 0.3, 0.7},
                                {89.5, 0.5, 1, 1, 1},
                                {33.333333, 17, 1, 1, 1}};
    for (const Axonometry& a : typed) {
        ParameterTexts texts = DefaultParameterTexts();
        AxonometryTexts(texts, a);
        const std::optional<Axonometry> found = AxonometryOf(texts);
        ASSERT_TRUE(found) << a.alpha << ", " << a.beta;
        ParameterTexts back = texts;
        AxonometryTexts(back, *found);
        EXPECT_EQ(back, texts) << a.alpha << ", " << a.beta;
        EXPECT_NEAR(found->alpha, a.alpha, 1e-4);
        EXPECT_NEAR(found->beta, a.beta, 1e-4);
    }
}

// The direction the projection maps to a point, toward the viewer: r1 x r2.
std::array<double, 3> TowardViewer(const ProjectionTexts& t) {
    const auto v = [&](int i) { return std::stod(t[i]); };
    const double r1[3] = {v(0), v(2), v(4)}, r2[3] = {v(1), v(3), v(5)};
    return {r1[1] * r2[2] - r1[2] * r2[1], r1[2] * r2[0] - r1[0] * r2[2], r1[0] * r2[1] - r1[1] * r2[0]};
}

struct ConventionCase {
    const char* name;
    const char* view;
    Convention convention;
    std::array<double, 3> towardViewer;
    const char* from;               // where it is seen from, as the menus and the sheet name it
    std::optional<ViewPlace> place; // beside Front on a sheet
};

void PrintTo(const ConventionCase& c, std::ostream* os) {
    *os << c.name;
}

class MultiView : public testing::TestWithParam<ConventionCase> {};

// Front, Top and Side share their axes as the views of one drawing sheet do: Top keeps Front's
// horizontal (y to the right), Side keeps its vertical (z up), and each looks from its side
// and lies where the convention places it.
TEST_P(MultiView, LooksFromItsSideSharingFrontsAxes) {
    const ConventionCase& c = GetParam();
    const ProjectionTexts& front = ViewTexts(*FindStandardView("front"), c.convention);
    const ProjectionTexts& texts = ViewTexts(*FindStandardView(c.view), c.convention);
    EXPECT_EQ(TowardViewer(texts), c.towardViewer);
    const bool top = std::string(c.view) == "top";
    for (const int i : top ? std::array{0, 2, 4} : std::array{1, 3, 5}) // the shared row
        EXPECT_EQ(std::string(texts[i]), front[i]) << "projection text " << i;
    const Projection p = ViewProjection(*FindStandardView(c.view), c.convention);
    EXPECT_EQ(std::string(ViewedFrom(p)), c.from);
    EXPECT_EQ(PlaceBesideFront(p, c.convention), c.place);
    const std::string title = ViewTitle(*FindStandardView(c.view), c.convention);
    EXPECT_EQ(title, c.view == std::string("side") ? std::string("Side (") + c.from + ')'
                                                   : FindStandardView(c.view)->title);
}

const ConventionCase kConventionCases[] = {
    {"FrontFirstAngle", "front", Convention::FirstAngle, {1, 0, 0}, "from the front", std::nullopt},
    {"TopFirstAngle", "top", Convention::FirstAngle, {0, 0, 1}, "from above", ViewPlace{0, 1}},
    {"SideFirstAngleIsFromTheLeft",
     "side",
     Convention::FirstAngle,
     {0, -1, 0},
     "from the left",
     ViewPlace{1, 0}},
    {"FrontThirdAngle", "front", Convention::ThirdAngle, {1, 0, 0}, "from the front", std::nullopt},
    {"TopThirdAngle", "top", Convention::ThirdAngle, {0, 0, 1}, "from above", ViewPlace{0, -1}},
    {"SideThirdAngleIsFromTheRight",
     "side",
     Convention::ThirdAngle,
     {0, 1, 0},
     "from the right",
     ViewPlace{1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Convention, MultiView, testing::ValuesIn(kConventionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Convention, KeysReadCaseBlind) {
    EXPECT_EQ(FindConvention("first-angle"), Convention::FirstAngle);
    EXPECT_EQ(FindConvention("Third-Angle"), Convention::ThirdAngle);
    EXPECT_FALSE(FindConvention("third"));
    EXPECT_EQ(std::string(ConventionKey(Convention::ThirdAngle)), "third-angle");
}

// Seen from the front the torus is a band 8 wide and 2 high about the origin.
ParameterValues FrontWith(ParameterChanges changes) {
    changes.insert(changes.begin(),
                   {{"i1", "0"}, {"i2", "0"}, {"j1", "1"}, {"j2", "0"}, {"k1", "0"}, {"k2", "1"}});
    return ConvertParameters(DefaultTextsWith(changes));
}

TEST(DrawsOnCanvas, TellsAPictureFromABlankCanvas) {
    const struct {
        const char* name;
        ParameterChanges window;
        bool draws;
    } cases[] = {
        {"whole", {{"x1", "-5"}, {"x2", "5"}, {"y1", "-3"}, {"y2", "3"}}, true},
        {"beside the torus", {{"x1", "20"}, {"x2", "30"}}, false},
        {"a little in", {{"x1", "3"}, {"x2", "4"}, {"y1", "-0.5"}, {"y2", "0.5"}}, true},
        // Inside the band, but so narrow that every segment leaves it.
        {"deep in", {{"x1", "3.499"}, {"x2", "3.501"}, {"y1", "-0.001"}, {"y2", "0.001"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawsOnCanvas(FrontWith(c.window), kCanvasWidth, kCanvasHeight), c.draws) << c.name;
}

TEST(TorusPixelSize, IsTheExtentInPixelsAlongTheLongerSide) {
    const Projection front{0, 0, 1, 0, 0, 1}; // 8 wide, 2 high
    EXPECT_DOUBLE_EQ(TorusPixelSize(front, {-4, 4, -1, 1}, 600, 500), 600);
    EXPECT_DOUBLE_EQ(TorusPixelSize(front, {400, -400, -100, 100}, 600, 500), 6);
}

} // namespace
