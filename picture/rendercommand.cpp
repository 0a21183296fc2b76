/*
 * Builds the command by appending only what departs from the defaults, so an untouched view gives
 * just the renderer's name and the output option.
 */
#include "rendercommand.h"

#include "shellwords.h"

#include <charconv>

std::string ExactText(double value) {
    // The longest result, such as -1.2345678901234567e-308, takes 24 characters, so the conversion
    // cannot run out of room.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
    return std::string(text, end);
}

std::string RenderCommand(const ParameterTexts& texts, const DrawStyle& style) {
    std::string command = kRendererName;
    for (int i = 0; i < kParameterCount; ++i) {
        // The comparison is of spelling, not value: 6.0 is written out where the initial text is
        // 6.
        if (texts[i] == kParameterFields[i].initialText) continue;
        // Always with "=": a value may begin with "-".
        command += std::string(" --") + kParameterFields[i].key + '=' + ShellWord(texts[i]);
    }
    if (style.outline) command += " --outline";
    if (style.hidden != HiddenLines::Show)
        command += std::string(" --hidden ") + HiddenLinesWord(style.hidden);
    if (style.clip) command += " --clip";
    // One changed count writes both, since the option takes them as a pair.
    if (style.fiCurves != DrawStyle::kDefaultCurves || style.psiCurves != DrawStyle::kDefaultCurves)
        command += " --curves " + std::to_string(style.fiCurves) + ',' + std::to_string(style.psiCurves);
    if (style.point)
        command += " --point " + ShellWord(ExactText(style.point->fi) + ',' + ExactText(style.point->psi));
    if (style.centreLines) command += " --centre-lines";
    return command + " -o " + kRenderCommandOutput;
}
