#include "telvaro/shell/Colours.h"

#include "telvaro/data/DataFiles.h"
#include "telvaro/toolkit/Controls.h"

namespace telvaro::shell {

std::string ChooseColours(bool highContrastAsked) {
    const std::string path = data::SettingsPath();
    const data::DisplaySettings settings = data::ReadDisplaySettings(path);
    toolkit::SetHighContrast(highContrastAsked || settings.HighContrast);
    // A file that cannot be read at all is told when the database opens.
    if (settings.UnknownValue.empty()) return {};
    return path + ": high_contrast must be true or false, not \"" + settings.UnknownValue +
           "\"; the colours stay as designed";
}

}  // namespace telvaro::shell
