/*
 * Classifies arguments one by one through an index that Next and TakeValue share, so a value taken
 * from the following argument is not classified itself.
 */
#include "process/Arguments.h"

namespace telvaro::process {

Arguments::Kind Arguments::Next() {
    for (;;) {
        if (started_) ++at_;
        started_ = true;
        if (at_ >= arguments_.size()) return Kind::End;
        const std::string& argument = arguments_[at_];
        if (optionsEnded_ || argument.size() < 2 || argument[0] != '-') return Kind::Operand;
        if (argument == "--") {
            optionsEnded_ = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without an '=', npos makes this the whole argument; "--jobs=" gives an empty value, not
        // none.
        name_ = argument.substr(0, equals);
        inlineValue_.reset();
        if (equals != std::string::npos) inlineValue_ = argument.substr(equals + 1);
        return Kind::Option;
    }
}

std::optional<std::string> Arguments::TakeValue() {
    if (inlineValue_) return inlineValue_;
    // The next argument is taken as it stands, even "--" or another option.
    if (at_ + 1 < arguments_.size()) return arguments_[++at_];
    return std::nullopt;
}

}  // namespace telvaro::process
