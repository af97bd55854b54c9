// FileAppend: text converted into the file's encoding with its line ends translated, written
// to a file, to standard output, or to a file-reading loop's output file; saved clipboard data
// written as it is.
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/thread_settings.h"
#include "lib/file_command_support.h"
#include "lib/file_commands.h"
#include "lib/text_stream.h"
#include "loader/script_model.h"
#include "platform/platform.h"
#include "vars/variable.h"

namespace {

enum class Translation { LineEnds, None };

// The flags of a stream that appends `text`: no sharing; line-end translation unless binary
// mode was chosen or the text has its CR LF pairs already; the mark of a Unicode encoding.
uint32_t AppendFlags(const char* text, uint32_t encoding, Translation translation) {
    uint32_t flags = StreamAppend;
    if (translation == Translation::LineEnds && !strstr(text, "\r\n"))
        flags |= StreamEolCrLf;
    if (encoding == CodePageUtf8)
        flags |= StreamBomUtf8;
    else if (encoding == CodePageUtf16)
        flags |= StreamBomUtf16;
    return flags;
}

// Writes `text` through an open stream; empty text writes nothing and succeeds.
ResultCode WriteThrough(TextFile& stream, const char* text) {
    size_t length = strlen(text);
    bool written = length == 0 || stream.Write(text, length) > 0;
    if (!stream.Flush() || !written)
        return Failed(platform::LastSystemError());
    return Succeeded();
}

// Replaces the file with `length` bytes as they are (saved clipboard data).
ResultCode WriteBinary(const char* file_name, const char* data, size_t length) {
    platform::FileHandle file = platform::OpenFileHandle(file_name, platform::HandleWrite, 0,
                                                         platform::FileDisposition::CreateAlways, platform::ScanHint::None);
    if (file == platform::NoFileHandle)
        return Failed(platform::LastSystemError());
    bool ok = length == 0 || platform::WriteFileHandle(file, data, length) == static_cast<int64_t>(length);
    uint32_t error = ok ? 0 : platform::LastSystemError();
    platform::CloseFileHandle(file);
    return ok ? Succeeded() : Failed(error);
}

// The clipboard in its saved form, or the contents of a variable holding saved clipboard data.
// False when `variable` is neither.
bool TakeSavedClipboard(Variable* variable, std::string* data) {
    if (!variable)
        return false;
    Variable& target = *variable->Target();
    if (target.kind == KindClipboardAll) {
        size_t size = target.GetText(nullptr);
        data->assign(size + 1, '\0');
        data->resize(target.GetText(data->data()));
        return true;
    }
    if (target.kind == KindOrdinary && (target.attributes & AttributeBinaryClipboard)) {
        data->assign(target.contents, target.length);
        return true;
    }
    return false;
}

}  // namespace

ResultCode RunFileAppend(Line& line) {
    const char* text = g_arg_text[0];
    const char* file_name = g_arg_text[1];
    uint32_t encoding = g_thread->file_encoding;
    if (*g_arg_text[2] && !TryParseEncodingName(g_arg_text[2], &encoding))
        return Failed(ErrorInvalidParameter);

    if (!*file_name) {
        ReadLoopStream* output = InnermostReadLoopStream();
        if (!output || output->file_name.empty())
            return Failed(ErrorInvalidParameter);
        const char* name = output->file_name.c_str();
        Translation translation = *name == '*' ? Translation::None : Translation::LineEnds;
        if (*name == '*')
            ++name;
        // The loop's output file stays open from its first use until the loop ends.
        if (!output->stream.IsOpen() &&
            !output->stream.Open(name, AppendFlags(text, encoding, translation), encoding))
            return Failed(platform::LastSystemError());
        return WriteThrough(output->stream, text);
    }

    if (strcmp(file_name, "*") == 0) {
        if (!platform::TryWriteStandardOutput(text, strlen(text)))
            return Failed(platform::LastSystemError());
        return Succeeded();
    }
    Translation translation = Translation::LineEnds;
    if (*file_name == '*') {
        translation = Translation::None;
        ++file_name;
    }
    std::string saved;
    if (line.arg_count > 0 && TakeSavedClipboard(SingleReferenceOf(line.args[0]), &saved))
        return WriteBinary(file_name, saved.data(), saved.size());

    TextFile stream;
    if (!stream.Open(file_name, AppendFlags(text, encoding, translation), encoding))
        return Failed(platform::LastSystemError());
    ResultCode result = WriteThrough(stream, text);
    stream.Close();
    return result;
}
