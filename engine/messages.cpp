#include "messages.h"

std::string ReportText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string QuotedEntry(std::string_view text, std::string_view fieldLabel) {
    constexpr std::size_t kQuoteLimit = 40;
    std::string message(fieldLabel);
    message += ": \"";
    const auto quote = [&message](std::string_view part) {
        // A NUL would end the message where it is read as a C string (what()).
        for (char c : part)
            if (c == '\0')
                message += "\xEF\xBF\xBD"; // U+FFFD
            else
                message += c;
    };
    if (text.size() > kQuoteLimit) {
        std::size_t cut = kQuoteLimit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // do not split a UTF-8 sequence
        quote(text.substr(0, cut));
        message += "...";
    } else {
        quote(text);
    }
    message += '"';
    return message;
}

std::string NotANumberMessage(std::string_view text, std::string_view fieldLabel) {
    return QuotedEntry(text, fieldLabel) + " is not a number";
}
