#pragma once
// Both tools' command lines, read one way: options and operands in any
// order, "--name=value" or "--name value" for an option that takes a value,
// "--" ends the options (what follows are operands, even "--help"), and a
// lone "-" is an operand (standard input). Names are matched whole: no
// abbreviations, so a script's options never change meaning when one is
// added.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace telvaro::process {

class Arguments {
  public:
    explicit Arguments(std::span<const std::string> arguments) : arguments_(arguments) {}

    enum class Kind { Option, Operand, End };
    // Steps to the next argument; "--" itself is passed over.
    Kind Next();

    // The argument as given ("--jobs=4"), an operand's text.
    const std::string& Argument() const { return arguments_[at_]; }
    // An option's name without its "=value" ("--jobs").
    const std::string& Name() const { return name_; }
    bool HasInlineValue() const { return inlineValue_.has_value(); }
    // The option's value: after its "=", else the next argument, which is
    // then passed over; none at the end of the line.
    std::optional<std::string> TakeValue();

  private:
    std::span<const std::string> arguments_;
    std::size_t at_ = 0;
    bool started_ = false;
    bool optionsEnded_ = false;
    std::string name_;
    std::optional<std::string> inlineValue_;
};

}  // namespace telvaro::process
