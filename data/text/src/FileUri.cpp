#include "telvaro/text/FileUri.h"

#include <string>

namespace telvaro::text {
namespace {

bool IsPlainPathByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // An absolute path gets an empty authority ("file:///..."), so a path
    // starting with "//" is not read as a host; a relative one gets "./", so
    // it can never be taken for ":memory:" or another special name.
    std::string uri = path.starts_with('/') ? "file://" : "file:./";
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsPlainPathByte(c)) {
            uri += byte;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        }
    }
    return uri;
}

}  // namespace telvaro::text
