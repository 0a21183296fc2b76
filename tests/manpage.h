#pragma once

// What the tests of both programs ask of their manual pages (packaging/*.1): that an option
// has a heading of its own and that a name is listed.

#include "viewoptions.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline std::string ReadManPage(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether a bold line of the page (.B, .BR, .BI: where an option is introduced) names the
// option, written as troff writes it ("\-\-fit", "\-o") and not as the start of a longer one.
inline bool IntroducesOption(const std::string& page, std::string_view option) {
    std::string troff;
    for (const char c : option)
        troff += c == '-' ? std::string("\\-") : std::string(1, c);
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(".B")) continue;
        for (std::size_t at = line.find(troff); at != std::string::npos; at = line.find(troff, at + 1)) {
            const std::size_t end = at + troff.size();
            const bool wordEnds = end == line.size() || !std::isalnum(static_cast<unsigned char>(line[end]));
            if (wordEnds && (at == 0 || line[at - 1] != '-')) return true;
        }
    }
    return false;
}

// Whether the page has the word, not as part of a longer one ("top", not "stop").
inline bool NamesWord(const std::string& page, std::string_view word) {
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t at = page.find(word); at != std::string::npos; at = page.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !letter(page[at - 1])) && (end == page.size() || !letter(page[end]))) return true;
    }
    return false;
}

// Whether the page says that abbreviations are not promised: a new option may take one.
inline bool PromisesWholeNamesOnly(const std::string& page) {
    return page.find("Only the whole names of the options are promised") != std::string::npos;
}

// The options of a table as typed: "--name" for each entry, "-x" for a letter code.
inline std::vector<std::string> TableOptions(const OptionTable& table) {
    std::vector<std::string> options;
    for (const LongOption& o : table) {
        options.push_back(std::string("--") + o.name);
        if (o.code < 128 && std::isalpha(o.code))
            options.push_back(std::string("-") + static_cast<char>(o.code));
    }
    return options;
}
