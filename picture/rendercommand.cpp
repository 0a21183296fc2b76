#include "rendercommand.h"

#include "shellwords.h"

std::string RenderCommand(const ParameterTexts& texts) {
    std::string command = kRendererName;
    for (int i = 0; i < kParameterCount; ++i) {
        if (texts[i] == kParameterFields[i].initialText) continue;
        // Always with "=": a value may begin with "-".
        command += std::string(" --") + kParameterFields[i].key + '=' + ShellWord(texts[i]);
    }
    return command + " -o " + kRenderCommandOutput;
}
