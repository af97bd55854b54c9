// The line classifier: for now only the dispatch of directive lines; the classification of
// every other form of line belongs to the statement parser, which takes this file over.
#include "loader/line_classifier.h"

#include "host/error_reporting.h"
#include "loader/directives.h"

ResultCode ClassifyLine(char* line, size_t /*length*/, uint32_t /*line_number*/) {
    if (*line == '#') {
        switch (ProcessDirective(line)) {
        case DirectiveFailed: return Fail;
        case DirectiveApplied: return Ok;
        case NotADirective: break;  // a hotkey such as #a:: once hotkeys are recognised
        }
    }
    // Labels, hotkeys, hotstrings, braces, definitions and statements are recognised by the
    // statement parser, which takes these lines over.
    return ReportLoadError("This line does not contain a recognized action.", line);
}

ResultCode FinishPendingDefinition() {
    // Function and class headers are held here by the classifier until the next line shows
    // whether an opening brace follows; nothing is held until the classifier recognises them.
    return Ok;
}

ResultCode BuildIfExpressionLine(const char* /*expression*/, uint32_t /*line_number*/, Line** line) {
    // The statement parser builds the line here (an expression statement, then detached from
    // the line list); the #If entry keeps its text and line number until then.
    *line = nullptr;
    return Ok;
}
