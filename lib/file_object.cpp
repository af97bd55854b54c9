// FileOpen and the file object's members. File objects never show errors and never touch
// ErrorLevel: a failing member gives the empty string or 0, and inside Try raises an
// exception whose message is "1".
#include "lib/file_object.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "exec/eval_value.h"
#include "exec/exceptions.h"
#include "exec/messages.h"
#include "exec/thread_settings.h"
#include "lib/dll_types.h"
#include "loader/ascii_text.h"
#include "loader/script_model.h"
#include "vars/builtin_variable_text.h"
#include "vars/variable.h"


namespace {

// Gives scripts file objects that read and write through a TextFile. FileOpenFunction turns its
// mode and encoding parameters into stream flags, with TryParseOpenFlags for modes written as
// text, and FileObject::TryOpen builds the object around the opened stream. Member access then
// comes to FileObject::Invoke, which compares the name with one member after another; the order
// matters, because the typed forms such as ReadInt are recognised by prefix at the end. The
// members share the one stream in file_ and so its position. Values go into the result token,
// failing members end in MemberFailed, and unknown names give CondFalse.
constexpr uint32_t ErrorInvalidParameter = 87;

// The result stays as the member left it (empty or 0); inside Try the failure is raised.
ResultCode MemberFailed() {
    if (IsInsideTry())
        return ThrowError(g_script.current_line, MessageText(Message::FileMemberFailed), nullptr, "FileObject");
    return Ok;
}

// Where a raw transfer reads or writes: a variable's buffer or a memory address.
struct RawTarget {
    Variable* variable = nullptr;
    char* address = nullptr;
};

// At most one of the two fields is set. Both stay null for an object, for a variable of another
// kind than ordinary and for a small or negative number, and the caller must treat that as a
// failure. A variable always means its own buffer, even when it contains a number that could be an
// address.
RawTarget RawTargetOf(const EvalToken& token) {
    RawTarget target;
    if (token.kind == TkVar) {
        Variable* variable = token.variable->Target();
        if (variable->kind == KindOrdinary && !(variable->attributes & AttributeObject))
            target.variable = variable;
        return target;
    }
    int64_t address = TokenToInteger(token);
    // Small numbers are never addresses: they would be mistakes, and reading them would crash.
    if (address > 0xFFFF)
        target.address = reinterpret_cast<char*>(static_cast<intptr_t>(address));
    return target;
}

}  // namespace

// The first letter after leading blanks sets the access mode, and the rest may add line-end modes
// and take sharing away. Sharing starts out complete. *flags is written only on success, so a
// refused text leaves the caller's value alone.
bool TryParseOpenFlags(const char* text, uint32_t* flags) {
    while (*text == ' ' || *text == '\t')
        ++text;
    uint32_t result = 0;
    switch (*text | 0x20) {
    case 'r':
        result = StreamRead;
        // The w is consumed here; left in place, the loop below would refuse it as an unknown
        // character.
        if ((text[1] | 0x20) == 'w') {
            result = StreamUpdate;
            ++text;
        }
        break;
    case 'w': result = StreamWrite; break;
    case 'a': result = StreamAppend; break;
    case 'h': result = StreamHandleGiven; break;
    default: return false;
    }
    result |= StreamShareAll;
    for (++text; *text; ++text) {
        switch (*text) {
        case ' ':
        case '\t': break;
        case '\n': result |= StreamEolCrLf; break;
        case '\r': result |= StreamEolLoneCr; break;
        case '-': {
            uint32_t cleared = 0;
            // Looks one character ahead, so `text` stays on the last letter used and the outer
            // loop steps past it. In "r -d" the d clears delete sharing, and the terminator, which
            // becomes a blank with bit 0x20 set, ends the search without being passed.
            for (;; ++text) {
                char c = static_cast<char>(text[1] | 0x20);
                if (c == 'r')
                    cleared |= StreamShareRead;
                else if (c == 'w')
                    cleared |= StreamShareWrite;
                else if (c == 'd')
                    cleared |= StreamShareDelete;
                else
                    break;
            }
            // A "-" with no letters after it withdraws all sharing.
            result &= ~(cleared ? cleared : StreamShareAll);
            break;
        }
        default: return false;
        }
    }
    *flags = result;
    return true;
}

// Null means either that memory ran out or that the stream did not open. In the second case the
// new object is given up through Release before returning.
FileObject* FileObject::TryOpen(const char* name, uint32_t flags, uint32_t code_page) {
    auto* object = new (std::nothrow) FileObject;
    if (!object)
        return nullptr;
    if (!object->file_.Open(name, flags, code_page)) {
        object->Release();
        return nullptr;
    }
    return object;
}

namespace {

// The members a file object answers to, found once per call: a script's loop calls Write or
// ReadLine on every pass, and a chain of name comparisons would come first each time.
enum class FileMember { Other, Pos, Position, Tell, Length, AtEOF, Encoding, Handle, Read, ReadLine, Write,
                        WriteLine, RawRead, RawWrite, Seek, Close };

struct FileMemberRow {
    constexpr FileMemberRow(const char* row_name, FileMember row_member)
        : name(row_name), length(std::char_traits<char>::length(row_name)), member(row_member) {}
    const char* name;
    size_t length;
    FileMember member;
};

FileMember FileMemberNamed(const char* name) {
    static constexpr FileMemberRow Members[] = {
        {"Pos", FileMember::Pos},           {"Position", FileMember::Position}, {"Tell", FileMember::Tell},
        {"Length", FileMember::Length},     {"AtEOF", FileMember::AtEOF},       {"Encoding", FileMember::Encoding},
        {"__Handle", FileMember::Handle},   {"Read", FileMember::Read},         {"ReadLine", FileMember::ReadLine},
        {"Write", FileMember::Write},       {"WriteLine", FileMember::WriteLine}, {"RawRead", FileMember::RawRead},
        {"RawWrite", FileMember::RawWrite}, {"Seek", FileMember::Seek},         {"Close", FileMember::Close},
    };
    // Only names of the same length and first letter are compared whole.
    size_t length = strlen(name);
    char first = AsciiLower(name[0]);
    for (const auto& row : Members)
        if (row.length == length && AsciiLower(row.name[0]) == first && AsciiEqualIgnoringCase(name, row.name))
            return row.member;
    return FileMember::Other;
}

}  // namespace

ResultCode FileObject::Invoke(EvalToken& result, EvalToken&, int flags, EvalToken* parameters[],
                              int parameter_count) {
    if (parameter_count < 1 || (flags & InvokeViaBase))
        return CondFalse;
    char name_buffer[NumberBufferSize];
    const char* name = TokenToText(*parameters[0], name_buffer);
    FileMember member = FileMemberNamed(name);
    EvalToken** arguments = parameters + 1;
    int argument_count = parameter_count - 1;
    int mode = InvokeMode(flags);
    char number_buffer[NumberBufferSize];

    // --- Properties (readable, some assignable) and the methods of the same names ---
    bool is_position = member == FileMember::Pos || member == FileMember::Position;
    if (is_position || member == FileMember::Tell) {
        if (mode == InvokeSet && is_position && argument_count == 1) {
            int64_t distance = TokenToInteger(*arguments[0]);
            if (!file_.Seek(distance, distance < 0 ? 2 : 0))
                return MemberFailed();
            SetResultInteger(result, file_.Tell());
            return Ok;
        }
        if (argument_count != 0)
            return MemberFailed();
        SetResultInteger(result, file_.Tell());
        return Ok;
    }
    if (member == FileMember::Length) {
        if (mode == InvokeSet && argument_count == 1) {
            if (!file_.SetLength(TokenToInteger(*arguments[0])))
                return MemberFailed();
            SetResultInteger(result, file_.Length());
            return Ok;
        }
        if (argument_count != 0)
            return MemberFailed();
        SetResultInteger(result, file_.Length());
        return Ok;
    }
    if (member == FileMember::AtEOF) {
        if (argument_count != 0)
            return MemberFailed();
        SetResultInteger(result, file_.AtEndOfFile() ? 1 : 0);
        return Ok;
    }
    if (member == FileMember::Encoding) {
        if (mode == InvokeSet && argument_count == 1) {
            uint32_t encoding = 0;
            bool valid = true;
            if (TokenIsNumeric(*arguments[0]))
                encoding = static_cast<uint32_t>(TokenToInteger(*arguments[0]));
            else
                valid = TryParseEncodingName(TokenToText(*arguments[0], number_buffer), &encoding);
            // An invalid name is ignored; the no-mark bit means nothing to an open stream.
            if (valid)
                file_.SetCodePage(encoding);
        } else if (argument_count != 0) {
            return MemberFailed();
        }
        std::string encoding_name = FileEncodingName(file_.code_page());
        SetResultText(result, encoding_name.data(), encoding_name.size());
        return Ok;
    }
    if (member == FileMember::Handle) {
        if (argument_count != 0)
            return MemberFailed();
        SetResultInteger(result, static_cast<int64_t>(file_.Handle()));
        return Ok;
    }
    if (mode != InvokeCall)
        return CondFalse;

    // --- Methods ---
    if (member == FileMember::Read) {
        if (argument_count > 1)
            return MemberFailed();
        int64_t count = argument_count ? TokenToInteger(*arguments[0]) : file_.Length() - file_.Tell();
        if (count <= 0)
            return Ok;
        std::string text;
        file_.Read(text, static_cast<size_t>(count));
        SetResultText(result, text.data(), text.size());
        return Ok;
    }
    if (member == FileMember::ReadLine) {
        if (argument_count != 0)
            return MemberFailed();
        std::string line;
        file_.ReadLine(line);
        SetResultText(result, line.data(), line.size());
        return Ok;
    }
    bool write_line = member == FileMember::WriteLine;
    if (write_line || member == FileMember::Write) {
        SetResultInteger(result, 0);
        if (argument_count > 1 || (!write_line && argument_count != 1))
            return MemberFailed();
        size_t written = 0;
        if (argument_count) {
            const EvalToken& value = *arguments[0];
            const char* text = TokenToText(value, number_buffer);
            size_t length = strlen(text);
            if (value.kind == TkVar) {
                // A variable is written whole, binary zeros included, except saved clipboard data.
                Variable* variable = value.variable->Target();
                if (variable->kind == KindOrdinary && !(variable->attributes & AttributeBinaryClipboard) &&
                    text == variable->contents)
                    length = variable->length;
            }
            if (length && (written = file_.Write(text, length)) == 0)
                return MemberFailed();
        }
        if (write_line) {
            size_t line_feed = file_.Write("\n", 1);
            if (line_feed == 0)
                return MemberFailed();
            written += line_feed;
        }
        SetResultInteger(result, static_cast<int64_t>(written));
        return Ok;
    }
    bool raw_read = member == FileMember::RawRead;
    if (raw_read || member == FileMember::RawWrite) {
        SetResultInteger(result, 0);
        if (argument_count != 2)
            return MemberFailed();
        RawTarget target = RawTargetOf(*arguments[0]);
        int64_t bytes = TokenToInteger(*arguments[1]);
        if ((!target.variable && !target.address) || bytes < 0 || bytes > 0x7FFFFFFF)
            return MemberFailed();
        size_t count = static_cast<size_t>(bytes);
        char* memory = target.address;
        bool fresh_buffer = false;
        if (target.variable) {
            Variable& variable = *target.variable;
            if (count == 0) {
                // Nothing moves; an empty variable's buffer is the shared empty string, which
                // must never be written.
                SetResultInteger(result, 0);
                return Ok;
            }
            if (variable.capacity < count + (raw_read ? 1 : 0)) {
                if (!raw_read)
                    return MemberFailed();  // writing past the variable's buffer would read junk
                if (variable.Reserve(count, BufferSize::Exact) != Ok)
                    return MemberFailed();
                fresh_buffer = true;
            }
            memory = variable.contents;
        }
        size_t done = raw_read ? file_.RawRead(memory, count) : file_.RawWrite(memory, count);
        if (raw_read && target.variable) {
            Variable& variable = *target.variable;
            // A new buffer holds nothing past the bytes read. The length then follows the text
            // up to its first zero byte, as every reader of the variable sees it, and the
            // buffer keeps a terminator within its bounds whatever the bytes were.
            if (fresh_buffer)
                variable.contents[done] = '\0';
            variable.contents[variable.capacity - 1] = '\0';
            variable.length = static_cast<uint32_t>(strlen(variable.contents));
            (void)variable.Close();
        }
        SetResultInteger(result, static_cast<int64_t>(done));
        return done == count ? Ok : MemberFailed();
    }
    if (member == FileMember::Seek) {
        if (argument_count < 1 || argument_count > 2)
            return MemberFailed();
        int64_t distance = TokenToInteger(*arguments[0]);
        int origin = argument_count == 2 ? static_cast<int>(TokenToInteger(*arguments[1])) : distance < 0 ? 2 : 0;
        bool moved = origin >= 0 && origin <= 2 && file_.Seek(distance, origin);
        SetResultInteger(result, moved ? 1 : 0);
        return moved ? Ok : MemberFailed();
    }
    if (member == FileMember::Close) {
        if (argument_count != 0)
            return MemberFailed();
        file_.Close();
        return Ok;
    }
    bool typed_read = AsciiEqualIgnoringCase(std::string(name, strnlen(name, 4)).c_str(), "Read");
    bool typed_write = AsciiEqualIgnoringCase(std::string(name, strnlen(name, 5)).c_str(), "Write");
    if (typed_read || typed_write) {
        NumberLayout type = ReadNumberLayout(name + (typed_read ? 4 : 5));
        if (type.size == 0 || argument_count != (typed_read ? 0 : 1)) {
            SetResultText(result, "", 0);
            return MemberFailed();
        }
        unsigned char bytes[8] = {};
        if (typed_read) {
            if (file_.RawRead(bytes, type.size) != type.size)
                return MemberFailed();
            if (type.is_float) {
                if (type.size == 4) {
                    float value;
                    memcpy(&value, bytes, 4);
                    SetResultFloat(result, value);
                } else {
                    double value;
                    memcpy(&value, bytes, 8);
                    SetResultFloat(result, value);
                }
                return Ok;
            }
            uint64_t value = 0;
            for (size_t i = type.size; i-- > 0;)
                value = (value << 8) | bytes[i];
            if (!type.is_unsigned && type.size < 8 && (value >> (type.size * 8 - 1)) & 1)
                value |= ~0ull << (type.size * 8);  // sign extension
            SetResultInteger(result, static_cast<int64_t>(value));
            return Ok;
        }
        const EvalToken& value = *arguments[0];
        if (type.is_float) {
            double number = TokenToFloat(value);
            if (type.size == 4) {
                float single = static_cast<float>(number);
                memcpy(bytes, &single, 4);
            } else {
                memcpy(bytes, &number, 8);
            }
        } else {
            uint64_t number = static_cast<uint64_t>(TokenToInteger(value));
            if (type.is_unsigned && type.size == 8 && value.kind != TkInteger && value.kind != TkFloat) {
                // Text beyond the signed range still names an unsigned 64-bit number. It is
                // decimal unless it says 0x: a leading zero is no octal prefix ("010" is ten).
                const char* text = TokenToText(value, number_buffer);
                while (*text == ' ' || *text == '\t')
                    ++text;
                bool hexadecimal = text[0] == '0' && (text[1] | 0x20) == 'x';
                if (*text != '-')
                    number = strtoull(text, nullptr, hexadecimal ? 16 : 10);
            }
            for (size_t i = 0; i < type.size; ++i)
                bytes[i] = static_cast<unsigned char>(number >> (8 * i));
        }
        size_t written = file_.RawWrite(bytes, type.size);
        SetResultInteger(result, static_cast<int64_t>(written));
        return written == type.size ? Ok : MemberFailed();
    }
    return CondFalse;
}

void FileOpenFunction(EvalToken& result, EvalToken* parameters[], int parameter_count) {
    char name_buffer[NumberBufferSize], flags_buffer[NumberBufferSize], encoding_buffer[NumberBufferSize];
    result.kind = TkInteger;
    result.int_value = 0;
    const char* name = TokenToText(*parameters[0], name_buffer);
    uint32_t flags = 0;
    bool valid = true;
    if (parameters[1]->kind == TkInteger || TokenNumberType(*parameters[1]) == IntegerNumber)
        flags = static_cast<uint32_t>(TokenToInteger(*parameters[1]));
    else
        valid = TryParseOpenFlags(TokenToText(*parameters[1], flags_buffer), &flags);
    uint32_t encoding = g_thread->file_encoding;
    if (valid && parameter_count > 2) {
        if (TokenIsNumeric(*parameters[2]))
            encoding = static_cast<uint32_t>(TokenToInteger(*parameters[2]));
        else
            valid = TryParseEncodingName(TokenToText(*parameters[2], encoding_buffer), &encoding);
    }
    if (!valid) {
        g_thread->last_error = ErrorInvalidParameter;
        if (IsInsideTry())
            (void)ThrowError(g_script.current_line, MessageText(Message::Parameter2Invalid), nullptr, "FileOpen");
        return;
    }
    if (encoding == CodePageUtf8)
        flags |= StreamBomUtf8;
    else if (encoding == CodePageUtf16)
        flags |= StreamBomUtf16;
    FileObject* file = FileObject::TryOpen(name, flags, encoding);
    g_thread->last_error = platform::LastSystemError();
    if (!file) {
        if (IsInsideTry())
            (void)ThrowError(g_script.current_line, MessageText(Message::FileOpenFailed), nullptr, "FileOpen");
        return;
    }
    SetResultObject(result, file);
}
