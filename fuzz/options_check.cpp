/*
 * The first byte selects one of three checks on the rest. Command lines and view lines end in
 * CheckParse, which turns the outcome of a parse into text, options and refusals alike, and
 * compares two runs. A view line must first survive being split, quoted and split again, and a
 * single quoted word must come back unchanged. Every check returns a description of what went
 * wrong, or an empty string.
 */
#include "options_check.h"

#include "quotedtext.h"
#include "renderoptions.h"
#include "shellwords.h"
#include "usageerror.h"

#include <optional>
#include <vector>

namespace {

std::string Show(const std::vector<std::string>& words) {
    std::string text = "[";
    for (const std::string& w : words) {
        // The opening bracket alone has size 1, so the comma starts with the second word: a and b
        // give ["a", "b"].
        if (text.size() > 1) text += ", ";
        text += Quote(w);
    }
    return text + "]";
}

// What a parse gave: the options as text, or the refusal.
std::string Parsed(const std::vector<std::string>& words, OptionScope scope, std::string& fault) {
    try {
        const RenderOptions o = ParseRenderOptions({words.begin(), words.end()}, scope);
        // The two parses are compared through this text alone, so an option that is not written
        // here can differ unnoticed.
        std::string text = "action " + std::to_string(static_cast<int>(o.action)) + " output " +
                           Quote(o.output) + " format " + std::to_string(static_cast<int>(o.format)) +
                           " stats " + std::to_string(o.stats) + " outline " +
                           std::to_string(o.style.outline) + " hidden " + HiddenLinesWord(o.style.hidden) +
                           " clip " + std::to_string(o.style.clip) + " views " + Quote(o.views) + " jobs " +
                           std::to_string(o.jobs) + " sheet " +
                           (o.sheet ? std::to_string(static_cast<int>(*o.sheet)) : "none");
        if (o.turntable)
            text += " turntable " + std::to_string(o.turntable->frames) + " " +
                    std::to_string(o.turntable->turnDegrees) + " " +
                    std::to_string(o.turntable->tiltDegrees) + " " + std::to_string(o.turntable->delayMs);
        for (const std::string& t : o.texts) {
            text += ' ';
            text += Quote(t);
        }
        // The values are converted only when there is something to render. A value error is caught
        // here, so that the text keeps the options parsed before it.
        if (o.action == RenderAction::Render) {
            try {
                ConvertValues(o.texts);
                text += " converted";
            } catch (const ValueError& e) {
                text += std::string(" value error ") + e.what();
            }
        }
        return text;
    } catch (const UsageError& e) {
        return std::string("usage error ") + e.what();
    } catch (const ValueError& e) {
        return std::string("value error ") + e.what();
    } catch (const std::exception& e) {
        // Fault is set only for an exception of another kind; the returned text is then empty, so
        // callers must look at fault first.
        fault = "parsing " + Show(words) + " threw neither a usage nor a value error: " + e.what();
        return {};
    }
}

// Parsing the same words twice brings out results that depend on something left behind by the
// first call.
std::string CheckParse(const std::vector<std::string>& words, OptionScope scope) {
    std::string fault;
    const std::string first = Parsed(words, scope, fault);
    if (!fault.empty()) return fault;
    const std::string second = Parsed(words, scope, fault);
    if (!fault.empty()) return fault;
    if (first != second) return "parsing " + Show(words) + " twice gave " + first + ", then " + second;
    return {};
}

// A refused line gives nullopt, which differs from an empty list: that is a line without words.
// Exceptions other than UsageError pass through.
std::optional<std::vector<std::string>> Split(std::string_view line) {
    try {
        return SplitWords(line);
    } catch (const UsageError&) {
        return std::nullopt;
    }
}

} // namespace

std::string CheckOptions(std::string_view bytes) {
    if (bytes.empty()) return {};
    char kind = bytes[0];
    // For example 'A' is 65, and 65 % 3 = 2 picks 'W'. The cast keeps bytes from 0x80 up from
    // giving a negative index where char is signed.
    if (kind != 'C' && kind != 'L' && kind != 'W') kind = "CLW"[static_cast<unsigned char>(kind) % 3];
    bytes.remove_prefix(1);

    if (kind == 'C') {
        std::vector<std::string> args;
        // Empty arguments are kept: a, NUL, NUL, b gives three, the middle one empty, and no bytes
        // at all give one empty argument. For the last argument end is npos, and substr cuts the
        // oversized length to what remains.
        for (std::size_t start = 0;;) {
            const std::size_t end = bytes.find('\0', start);
            args.emplace_back(bytes.substr(start, end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return CheckParse(args, OptionScope::CommandLine);
    }

    if (kind == 'W') {
        const std::string word = ShellWord(bytes);
        const std::optional<std::vector<std::string>> back = Split(word);
        if (!back) return "the quoted word " + Quote(word) + " does not split";
        // Blanks in the text must not split it, and an empty text must still come back as one
        // word.
        if (back->size() != 1 || (*back)[0] != bytes)
            return Quote(bytes) + " quoted as " + Quote(word) + " splits into " + Show(*back);
        return {};
    }

    // A line of --views; one with a NUL byte is refused before it is split.
    if (bytes.find('\0') != std::string_view::npos) return {};
    const std::optional<std::vector<std::string>> words = Split(bytes);
    // A raw line may be refused, for example for its quoting, but once it has split, its requoted
    // form must split too.
    if (!words) return {};
    std::string again;
    for (const std::string& w : *words) {
        if (!again.empty()) again += ' ';
        again += ShellWord(w);
    }
    const std::optional<std::vector<std::string>> back = Split(again);
    if (!back || *back != *words)
        return "the words " + Show(*words) + " of " + Quote(bytes) + ", quoted again as " + Quote(again) +
               ", split into " + (back ? Show(*back) : "an error");
    if (words->empty()) return {};
    return CheckParse(*words, OptionScope::ViewsLine);
}
