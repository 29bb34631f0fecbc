#pragma once
// A workbook part's XML as a stream of events, parsed by expat with
// namespaces resolved: an element's name is its namespace and local name
// ("urn:...:table:1.0|table-row"), which the handlers compare by the local
// name and, where two vocabularies meet, the namespace. A document type
// declaration is refused (no workbook has one; entities are how XML bombs
// work).

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace telvaro::eval::workbook {

// "uri|local" -> "local"
std::string_view LocalName(const char* name);
// Whether a "uri|local" name is `local` in a namespace ending in `uriEnd`.
bool IsName(const char* name, std::string_view uriEnd, std::string_view local);
// An attribute's value by its local name (and namespace end); null for none.
const char* Attribute(const char** attributes, std::string_view local,
                      std::string_view uriEnd = {});

class XmlEvents {
  public:
    explicit XmlEvents(std::string part);  // the part's name, for messages
    virtual ~XmlEvents();
    XmlEvents(const XmlEvents&) = delete;
    XmlEvents& operator=(const XmlEvents&) = delete;

    // Parses the next piece (`last` for the end). Throws WorkbookFault.
    void Feed(std::string_view bytes, bool last);
    // Ends the parse early from a handler; Feed then returns at once.
    void Stop();
    // Ends the parse from a handler with what is wrong; Feed throws it as a
    // WorkbookFault. (Nothing may be thrown through expat itself.)
    void Fail(std::string message);
    bool Stopped() const { return stopped_; }

  protected:
    virtual void Start(const char* name, const char** attributes) = 0;
    virtual void End(const char* name) = 0;
    virtual void Text(std::string_view text) = 0;

  private:
    static void OnStart(void* self, const char* name, const char** attributes);
    static void OnEnd(void* self, const char* name);
    static void OnText(void* self, const char* text, int length);
    static void OnDoctype(void* self, const char*, const char*, const char*, int);

    void Catch();

    XML_ParserStruct* parser_;
    std::exception_ptr thrown_;
    std::string part_;
    bool stopped_ = false;
    bool doctype_ = false;
};

}  // namespace telvaro::eval::workbook
