/*
 * Turns one text into a shell word and a line back into its words. ShellWord writes quotes only
 * where they are needed, and SplitWords is one pass over the line that gathers a word until an
 * unquoted blank or the end, so quoted and bare pieces that touch join into one word.
 */
#include "shellwords.h"

#include "usageerror.h"

#include <cstring>

namespace {

bool LeftAloneByShell(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view(".+-_=/:,").find(c) != std::string_view::npos;
}

} // namespace

std::string ShellWord(std::string_view text) {
    // An empty text is not plain: it becomes '', which SplitWords reads back as an empty word.
    bool plain = !text.empty();
    for (const char c : text)
        plain = plain && LeftAloneByShell(c);
    if (plain) return std::string(text);
    std::string word = "'";
    for (const char c : text) {
        if (c == '\'')
            word += "'\\''"; // close the quotes, an escaped quote, open them again
        else
            word += c;
    }
    return word + "'";
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // also for an empty quoted word: '' is a word
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            // Inside a word # is ordinary: a#b stays one word.
            break;
        } else if (c == '\\') {
            if (++i == line.size()) throw UsageError("the line ends in a backslash");
            word += line[i];
            inWord = true;
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) throw UsageError("a single quote is not closed");
            word.append(line.substr(i + 1, close - i - 1));
            i = close;
            inWord = true;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == line.size()) throw UsageError("a double quote is not closed");
                if (line[i] == '"') break;
                // Skips only the backslash: "a\"b" gives a"b, while "a\n" keeps both characters.
                if (line[i] == '\\' && i + 1 < line.size() && std::strchr("$`\"\\", line[i + 1])) ++i;
                word += line[i];
            }
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}
