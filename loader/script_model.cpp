// The load-time arena, the Script singleton and its globals, and how lines and labels are
// added to the script: linking, numbering and pointing waiting labels at their lines.
#include "loader/script_model.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "exec/error_reporting.h"
#include "loader/argument_parser.h"
#include "loader/ascii_text.h"
#include "loader/command_table.h"

char g_empty_string[1] = {'\0'};

Script g_script;

char g_working_directory[260] = {};
const char* g_initial_working_directory = g_empty_string;

// --- Load-time arena ---

LoadArena::~LoadArena() {
    // Each block and its descriptor are one heap allocation (see Allocate).
    for (Block* block = first_block_; block;) {
        Block* next = block->next;
        std::free(block);
        block = next;
    }
}

void* LoadArena::Allocate(size_t size) {
    if (size < 1 || size > BlockSize)
        return nullptr;
    if (!current_block_ || current_block_->bytes_left < size) {
        // The descriptor sits in front of its block so that a block costs one heap call, and a
        // request of the full block size still fits in a fresh one.
        Block* block = static_cast<Block*>(std::malloc(sizeof(Block) + BlockSize));
        if (!block)
            return nullptr;
        block->start = reinterpret_cast<char*>(block + 1);
        block->next_free = block->start;
        block->bytes_left = BlockSize;
        block->next = nullptr;
        if (current_block_)
            current_block_->next = block;
        else
            first_block_ = block;
        current_block_ = block;
        ++block_count_;
    }
    // bytes_left stays a multiple of Granularity (BlockSize is one, and so is every step), so
    // a size that fits still fits once rounded up.
    size_t rounded = (size + Granularity - 1) / Granularity * Granularity;
    char* address = current_block_->next_free;
    current_block_->next_free += rounded;
    current_block_->bytes_left -= rounded;
    last_allocation_ = address;
    return address;
}

void LoadArena::Free(void* address) {
    // Only the newest allocation can be undone without a free list; callers use this to give
    // back a buffer they over-reserved a moment ago.
    if (!address || address != last_allocation_)
        return;
    char* start = static_cast<char*>(address);
    current_block_->bytes_left += static_cast<size_t>(current_block_->next_free - start);
    current_block_->next_free = start;
    last_allocation_ = nullptr;
}

char* LoadArena::AllocString(const char* text, ptrdiff_t length) {
    if (!text || !*text || length == 0)
        return g_empty_string;
    size_t size = length < 0 ? strlen(text) : static_cast<size_t>(length);
    char* copy = static_cast<char*>(Allocate(size + 1));
    if (!copy) {
        ReportLoadError(Message::OutOfMemory);
        return nullptr;
    }
    memcpy(copy, text, size);
    copy[size] = '\0';
    return copy;
}

// --- Exit reasons ---

const char* ExitReasonName(int reason) {
    // Several reasons read "Close": to the script they are all the window going away.
    static const char* const Names[] = {
        "",        // ExitNone
        "Close",   // ExitCritical
        "Error",   // ExitError
        "Close",   // ExitDestroy
        "Logoff",  // ExitLogoff
        "Shutdown",  // ExitShutdown
        "Close",   // ExitWmQuit
        "Close",   // ExitWmClose
        "Menu",    // ExitMenu
        "Exit",    // ExitExit
        "Reload",  // ExitReload
        "Single",  // ExitSingleInstance
    };
    static_assert(sizeof Names / sizeof Names[0] == ExitSingleInstance + 1);
    if (reason < 0 || reason > ExitSingleInstance)
        return "";
    return Names[reason];
}

// --- Lines and labels ---

ResultCode Script::AppendLine(ActionType action, char* arg_texts[], int count, char* literal_maps[]) {
    bool point_labels = true;
    if (count >= AppendNoLabels) {
        count -= AppendNoLabels;
        point_labels = false;
    }
    assert(count >= 0 && count <= 255);

    Line* line = static_cast<Line*>(arena.Allocate(sizeof(Line)));
    if (!line)
        return ReportLoadError(Message::OutOfMemory);
    *line = Line{};
    line->action_type = action;
    line->arg_count = static_cast<uint8_t>(count);
    line->file_index = static_cast<uint16_t>(current_file_index);
    line->line_number = current_line_number;

    // The arguments are built before the line is linked, so that a failure never leaves a
    // half-built line in the list for the error dialog's listing to walk.
    if (ParseLineArguments(line, arg_texts, count, literal_maps) != Ok)
        return Fail;

    line->previous_line = last_line;
    if (last_line)
        last_line->next_line = line;
    else
        first_line = line;
    last_line = line;
    current_line = line;

    if (point_labels)
        return PointPendingLabelsAt(line);
    return Ok;
}

ResultCode Script::PointPendingLabelsAt(Line* line) {
    // Only labels defined since the last line was added still wait; walking back from the
    // newest stops at the first one that already has its line.
    for (Label* label = last_label; label && !label->target_line; label = label->previous_label) {
        // The placeholder is no label of the script's: it is pointed at the last line once
        // loading ends, and must neither take the first line nor refuse what that line is.
        if (label == placeholder_label)
            break;
        // A label before a function's brace would let Goto or Gosub run the body without a call.
        if (line->action_type == ActionBlockBegin && line->attribute != 0)
            return ReportError(line, Message::LabelOnFunction, Severity::Error);
        // These lines only continue the statement above them; jumping to one is meaningless.
        if (line->action_type == ActionElse || line->action_type == ActionUntil || line->action_type == ActionCatch)
            return ReportError(line, Message::LabelOnBranch, Severity::Error);
        label->target_line = line;
    }
    return Ok;
}

Label* Script::CreateLabel(const char* name, DuplicateLabels duplicates) {
    // The existing label may not have its line yet (two labels of one name in a row), so the
    // check is by name alone.
    if (duplicates == DuplicateLabels::Refuse && LookupLabel(name)) {
        ReportLoadError(Message::DuplicateLabel, name);
        return nullptr;
    }
    char* copied_name = arena.AllocString(name);
    if (!copied_name)
        return nullptr;
    Label* label = static_cast<Label*>(arena.Allocate(sizeof(Label)));
    if (!label) {
        ReportLoadError(Message::OutOfMemory);
        return nullptr;
    }
    *label = Label{copied_name, nullptr, last_label, nullptr};
    if (!label_index.Add(label)) {
        ReportLoadError(Message::OutOfMemory);
        return nullptr;
    }
    if (last_label)
        last_label->next_label = label;
    else
        first_label = label;
    last_label = label;
    if (AsciiEqualIgnoringCase(copied_name, "OnClipboardChange"))
        on_clipboard_change_label = label;
    return label;
}

Label* Script::LookupLabel(const char* name) const {
    if (!name || !*name)
        return nullptr;
    return label_index.Find(name);
}

void Script::ForgetLabelsAfter(Label* last_kept) {
    if (last_kept)
        last_kept->next_label = nullptr;
    else
        first_label = nullptr;
    last_label = last_kept;
    // Rebuilding needs no memory beyond what the index already holds.
    (void)label_index.Rebuild(first_label);
}
