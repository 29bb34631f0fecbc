/*
 * Turns the bytes of one XML part into Start, End and Text calls on a derived class. Feed hands
 * the bytes to expat, which calls the static On... functions; these find the object through the
 * user data pointer and forward to the virtual methods. An exception must not unwind through
 * expat's C frames, so it is parked in thrown_, the parse is stopped, and Feed rethrows it once
 * XML_Parse has returned.
 */
#include "eval/workbook/XmlEvents.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "eval/workbook/ZipParts.h"

namespace telvaro::eval::workbook {

std::string_view LocalName(const char* name) {
    const char* bar = std::strrchr(name, '|');
    return bar ? bar + 1 : name;
}

// The split is at the last bar, since a URI might hold one but a local name cannot.
// "urn:x:table:1.0|table-row" matches uriEnd "table:1.0" with local "table-row". An empty uriEnd
// accepts every namespace, and a name without a bar matches only then.
bool IsName(const char* name, std::string_view uriEnd, std::string_view local) {
    const std::string_view whole(name);
    const std::size_t bar = whole.rfind('|');
    if (bar == std::string_view::npos) return uriEnd.empty() && whole == local;
    return whole.substr(bar + 1) == local && whole.substr(0, bar).ends_with(uriEnd);
}

// expat passes names and values alternately, ended by a null name. The first match wins, and the
// value returned is expat's memory, valid only during the Start call.
const char* Attribute(const char** attributes, std::string_view local, std::string_view uriEnd) {
    for (std::size_t i = 0; attributes[i]; i += 2) {
        if (uriEnd.empty() ? LocalName(attributes[i]) == local
                           : IsName(attributes[i], uriEnd, local)) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

// The separator given to expat must stay the '|' that LocalName and IsName split at.
XmlEvents::XmlEvents(std::string part)
    : parser_(XML_ParserCreateNS(nullptr, '|')), part_(std::move(part)) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &XmlEvents::OnStart, &XmlEvents::OnEnd);
    XML_SetCharacterDataHandler(parser_, &XmlEvents::OnText);
    XML_SetStartDoctypeDeclHandler(parser_, &XmlEvents::OnDoctype);
}

XmlEvents::~XmlEvents() {
    XML_ParserFree(parser_);
}

void XmlEvents::Stop() {
    if (stopped_) return;
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

void XmlEvents::Fail(std::string message) {
    if (!thrown_) thrown_ = std::make_exception_ptr(WorkbookFault(std::move(message)));
    Stop();
}

void XmlEvents::Catch() {
    if (!thrown_) thrown_ = std::current_exception();
    Stop();
}

void XmlEvents::Feed(std::string_view bytes, bool last) {
    if (stopped_) return;
    // With `last` set the loop runs even on empty bytes, because expat needs a final call to
    // report an unfinished document.
    while (!bytes.empty() || last) {
        // XML_Parse takes its length as an int, so large input goes in pieces of 1 MiB: 2.5 MiB
        // makes three calls, and only the third may be marked final.
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1 << 20);
        const XML_Status status = XML_Parse(parser_, bytes.data(), static_cast<int>(piece),
                                            last && piece == bytes.size() ? XML_TRUE : XML_FALSE);
        bytes.remove_prefix(piece);
        // A stopped parse also returns an error status, so the reasons for stopping are checked
        // before the status; otherwise a deliberate Stop would be reported as malformed XML.
        if (thrown_) std::rethrow_exception(thrown_);
        if (doctype_) {
            throw WorkbookFault("the workbook's part " + part_ +
                                " declares a document type, which no workbook does");
        }
        if (stopped_) return;
        if (status != XML_STATUS_OK) {
            throw WorkbookFault("the workbook's part " + part_ + " is not well-formed XML (line " +
                                std::to_string(XML_GetCurrentLineNumber(parser_)) +
                                "): " + XML_ErrorString(XML_GetErrorCode(parser_)));
        }
        if (bytes.empty()) break;
    }
}

void XmlEvents::OnStart(void* self, const char* name, const char** attributes) {
    auto* events = static_cast<XmlEvents*>(self);
    // expat may still deliver a few events after XML_StopParser, such as the end of an empty
    // element; they are dropped here.
    if (events->stopped_) return;
    try {
        events->Start(name, attributes);
    } catch (...) {
        events->Catch();
    }
}

void XmlEvents::OnEnd(void* self, const char* name) {
    auto* events = static_cast<XmlEvents*>(self);
    if (events->stopped_) return;
    try {
        events->End(name);
    } catch (...) {
        events->Catch();
    }
}

// expat may split one run of text over several calls, so a Text handler has to collect the pieces
// until the element ends.
void XmlEvents::OnText(void* self, const char* text, int length) {
    auto* events = static_cast<XmlEvents*>(self);
    if (events->stopped_) return;
    try {
        events->Text(std::string_view(text, static_cast<std::size_t>(length)));
    } catch (...) {
        events->Catch();
    }
}

// Called before the declaration's internal subset is read, so no entity gets defined. Only the
// flag is set here, and Feed turns it into the fault.
void XmlEvents::OnDoctype(void* self, const char*, const char*, const char*, int) {
    auto* events = static_cast<XmlEvents*>(self);
    events->doctype_ = true;
    XML_StopParser(events->parser_, XML_FALSE);
}

}  // namespace telvaro::eval::workbook
