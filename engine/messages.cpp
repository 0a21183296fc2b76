#include "messages.h"

std::string ReportText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string EscapedText(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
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
            escaped += "\\x";
            escaped += hex[code >> 4];
            escaped += hex[code & 15];
        }
    }
    return escaped;
}

std::string QuotedText(std::string_view text) {
    return '"' + EscapedText(text) + '"';
}

std::string QuotedEntry(std::string_view text, std::string_view fieldLabel) {
    constexpr std::size_t kQuoteLimit = 40;
    std::string message(fieldLabel);
    message += ": \"";
    if (text.size() > kQuoteLimit) {
        std::size_t cut = kQuoteLimit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // do not split a UTF-8 sequence
        message += EscapedText(text.substr(0, cut));
        message += "...";
    } else {
        message += EscapedText(text);
    }
    message += '"';
    return message;
}

std::string NotANumberMessage(std::string_view text, std::string_view fieldLabel) {
    return QuotedEntry(text, fieldLabel) + " is not a number";
}
