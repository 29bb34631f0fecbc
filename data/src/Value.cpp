/*
 * Tells a null from other database values and turns each kind into text. Null and an empty string
 * both give empty text, so a caller that must tell them apart asks IsNull first.
 */
#include <charconv>
#include <string>
#include <variant>

#include "telvaro/data/Database.h"

namespace telvaro::data {

bool IsNull(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

std::string ValueText(const Value& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const {
            // Shortest text that reads back as the same double; never the locale's comma.
            char buffer[64];
            // The shortest form of a double needs far fewer than 64 characters, so result.ptr
            // marks the end.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
            return std::string(buffer, result.ptr);
        }
        std::string operator()(const std::string& text) const { return text; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace telvaro::data
