#pragma once
// The one base of what the database layer and file access throw (the data
// layer, the CSV reader, the tools' streams and files, the matching run on
// the database). what() is the whole message as the user reads it; Path()
// names the file it concerns and Cause() gives the reason alone (the
// system's or SQLite's words), each empty where the thrower has none.
//
// The pure parts (model, checks, the query builder) return a value that holds
// the result or the reason instead; each program turns either into what the
// user sees in one place (telvaro-eval and telvaro-makedb: one line on
// standard error and an exit status; the screens: an "Error" box).

#include <stdexcept>
#include <string>
#include <utility>

namespace telvaro::failure {

class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string& message, std::string path = {}, std::string cause = {})
        : std::runtime_error(message), path_(std::move(path)), cause_(std::move(cause)) {}

    const std::string& Path() const { return path_; }
    const std::string& Cause() const { return cause_; }

  private:
    std::string path_;
    std::string cause_;
};

}  // namespace telvaro::failure
