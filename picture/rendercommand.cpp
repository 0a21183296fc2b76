#include "rendercommand.h"

namespace {

bool LeftAloneByShell(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view(".+-_=/:,").find(c) != std::string_view::npos;
}

} // namespace

std::string ShellWord(std::string_view text) {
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

std::string RenderCommand(const ParameterTexts& texts) {
    std::string command = kRendererName;
    for (int i = 0; i < kParameterCount; ++i) {
        if (texts[i] == kParameterFields[i].initialText) continue;
        // Always with "=": a value may begin with "-".
        command += std::string(" --") + kParameterFields[i].key + '=' + ShellWord(texts[i]);
    }
    return command + " -o " + kRenderCommandOutput;
}
