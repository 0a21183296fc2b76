/*
 * Builds message texts that echo what was typed. The functions are layered: a text is cut to
 * length, then escaped, then quoted, and the outer ones add a field label and a reason, so an
 * echoed text is escaped exactly once. ReportText stands apart and only settles the final full
 * stop.
 */
#include "messages.h"

std::string ReportText(std::string_view message) {
    std::string text(message);
    // The unsigned comparison matters where char is signed: a last byte of 0xA9 would otherwise
    // count as negative and get no full stop.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

namespace {

// The length of the valid UTF-8 sequence that starts at text[i] (not ASCII), or 0: no
// overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // Narrowed for four leads: 0xE0 0x80 would be overlong, 0xED 0xA0 a surrogate, 0xF4 0x90
    // beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length test must come first, as it keeps byte(i + 1) inside a text that ends in
    // mid-sequence.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

void AppendEscape(std::string& escaped, unsigned char code) {
    static const char hex[] = "0123456789abcdef";
    escaped += "\\x";
    escaped += hex[code >> 4];
    escaped += hex[code & 15];
}

} // namespace

std::string EscapedText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto code = static_cast<unsigned char>(c);
        if (code >= 0x80) {
            const std::size_t length = Utf8Length(text, i);
            // Length 2 has already proved that text[i + 1] exists. So 0xC2 0x9B gives two escapes,
            // 0xC2 0xA9 stays, and a stray 0x9B gives one.
            const bool c1 = length == 2 ? code == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F
                                        : length == 0 && code <= 0x9F;
            for (const char byte : text.substr(i, length == 0 ? 1 : length)) {
                if (c1)
                    AppendEscape(escaped, static_cast<unsigned char>(byte));
                else
                    escaped += byte;
            }
            // After a stray byte only that byte is passed, so a valid sequence right behind it is
            // still recognised.
            i += length == 0 ? 1 : length;
            continue;
        }
        if (code >= 0x20 && code != 0x7F) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            // NUL included: it would end the message where it is read as a C string (what()).
            AppendEscape(escaped, code);
        }
        ++i;
    }
    return escaped;
}

std::string ShortenedText(std::string_view text) {
    constexpr std::size_t kLimit = 40;
    if (text.size() <= kLimit) return EscapedText(text);
    // text[cut] is the first byte dropped. With a three-byte character at 38 to 40, cut steps back
    // to 38 and the whole character goes.
    std::size_t cut = kLimit;
    // Not inside a UTF-8 sequence, which is at most 4 bytes long.
    while (cut > kLimit - 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // Cutting before escaping never splits an escape, but the result can exceed 43 characters: 40
    // bytes of 0x01 become 160 plus the dots.
    return EscapedText(text.substr(0, cut)) + "...";
}

std::string QuotedText(std::string_view text) {
    return '"' + ShortenedText(text) + '"';
}

std::string QuotedEntry(std::string_view text, std::string_view fieldLabel) {
    return std::string(fieldLabel) + ": " + QuotedText(text);
}

std::string NotANumberMessage(std::string_view text, std::string_view fieldLabel) {
    return QuotedEntry(text, fieldLabel) + " is not a number";
}

std::string TooLargeMessage(std::string_view text, std::string_view fieldLabel, std::string_view overflow) {
    return QuotedEntry(text, fieldLabel) + ": " + std::string(overflow);
}
