// Words of a shell both ways: each quoted text reaches a program through a real shell
// exactly as typed and splits back into itself, and a line splits as a shell splits it.

#include "shellwords.h"
#include "usageerror.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// What /bin/sh makes of the word: the one argument it hands to printf.
std::string ThroughShell(const std::string& word) {
    // The word goes in as it is, so the shell applies its own rules to it. printf adds no newline,
    // and it would run several arguments together: an unquoted a b comes out as ab and fails the
    // comparison.
    const std::string command = "printf '%s' " + word;
    // pclose runs on every way out, but not for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(command.c_str(), "r"), pclose);
    if (!shell) return "(no shell)";
    std::string out;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell.get())) > 0;)
        out.append(buffer, n);
    return out;
}

struct WordCase {
    const char* name;
    std::string text;
    const char* word; // as written, nullptr where only the round trip matters
};

class ShellQuoting : public testing::TestWithParam<WordCase> {};

TEST_P(ShellQuoting, ReachesTheProgramAsTyped) {
    const WordCase& c = GetParam();
    const std::string word = ShellWord(c.text);
    if (c.word) {
        EXPECT_EQ(word, c.word);
    }
    // Checked even where the spelling is fixed above, so an expected word that a shell reads
    // differently fails too.
    EXPECT_EQ(ThroughShell(word), c.text) << word;
}

// A copied command's words, pasted into a --views line, are the texts again.
TEST_P(ShellQuoting, SplitsBackIntoTheText) {
    const WordCase& c = GetParam();
    // The option name stays outside the quotes, so the unquoted and quoted parts must join into
    // one word: --x1='it'\''s' gives --x1=it's.
    EXPECT_EQ(SplitWords("--x1=" + ShellWord(c.text)), std::vector<std::string>{"--x1=" + c.text});
}

// An apostrophe cannot stand inside single quotes, so the quotes are closed, an escaped one is
// added and they are opened again: it's becomes 'it'\''s'.
INSTANTIATE_TEST_SUITE_P(
    , ShellQuoting,
    testing::Values(WordCase{"PlainNumber", "-0.353553", "-0.353553"}, WordCase{"Exponent", "+1e-5", "+1e-5"},
                    WordCase{"SafePunctuation", "a_b=c/d:e,f", "a_b=c/d:e,f"}, WordCase{"Empty", "", "''"},
                    WordCase{"LeadingBlank", " 5", "' 5'"}, WordCase{"Apostrophe", "it's", "'it'\\''s'"},
                    WordCase{"OnlyApostrophes", "''", "''\\'''\\'''"},
                    WordCase{"ShellSyntax", "$HOME `id` $(id) *; | & > ~ ! # \\ \"", nullptr},
                    WordCase{"NewlineAndTab", "1\n\t2\r", nullptr},
                    WordCase{"Utf8", "\xcf\x80/2", "'\xcf\x80/2'"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordsCase {
    const char* name;
    const char* line;
    std::vector<std::string> words;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordsCase. Failures then show the line.
void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << c.line;
}

class SplitWordsLine : public testing::TestWithParam<WordsCase> {};

TEST_P(SplitWordsLine, AsAShellSplitsIt) {
    EXPECT_EQ(SplitWords(GetParam().line), GetParam().words);
}

// Raw strings show the lines as typed. Within double quotes a backslash goes only before a
// character it can escape, so \n stays two characters; within single quotes it is an ordinary
// character. A # opens a comment only at the start of a word.
const WordsCase kWordsCases[] = {
    {"Blanks", " \t--x1  -5\t-o a.png ", {"--x1", "-5", "-o", "a.png"}},
    {"Empty", "", {}},
    {"Comment", "  # -o a.png", {}},
    {"CommentAfterWords", "-o a.png # the default", {"-o", "a.png"}},
    {"HashInsideAWord", "-o a#b.png", {"-o", "a#b.png"}},
    {"SingleQuotes", R"(-o 'my "pictures"/a b\.png')", {"-o", R"(my "pictures"/a b\.png)"}},
    {"DoubleQuotes", R"(-o "a \"b\" \\ \$c \n.png")", {"-o", R"(a "b" \ $c \n.png)"}},
    {"Backslash", R"(-o a\ b\'.png \#c)", {"-o", "a b'.png", "#c"}},
    {"QuotesJoinParts", R"(--x1='-'"5"\.0)", {"--x1=-5.0"}},
    {"EmptyQuotedWords", R"(--y1 '' "")", {"--y1", "", ""}},
    {"NothingExpanded", "-o $HOME/*.png `ls` ~/a.png", {"-o", "$HOME/*.png", "`ls`", "~/a.png"}},
};

INSTANTIATE_TEST_SUITE_P(, SplitWordsLine, testing::ValuesIn(kWordsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In the second line the last quote is escaped, so the one before a.png is still open at the end.
TEST(SplitWords, UnfinishedQuotingIsAnError) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"-o 'a.png", "a single quote is not closed"},
        {R"(-o "a.png\")", "a double quote is not closed"},
        {R"(-o a.png \)", "the line ends in a backslash"},
    };
    for (const auto& c : cases) {
        try {
            SplitWords(c.line);
            // Reached only when nothing was thrown; an exception other than UsageError leaves the
            // loop and fails the test.
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

} // namespace
