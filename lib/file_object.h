// The script's file object: FileOpen's result, a reference-counted object around one text
// file, whose members read, write, seek and describe the file.
#pragma once

#include "lib/text_stream.h"
#include "objects/object_base.h"

class FileObject : public ObjectBase {
public:
    // Opens `name`; null when it cannot be opened (LastSystemError tells why).
    static FileObject* TryOpen(const char* name, uint32_t flags, uint32_t code_page);

    ResultCode Invoke(EvalToken& result, EvalToken& this_token, int flags, EvalToken* parameters[],
                      int parameter_count) override;

protected:
    ~FileObject() override = default;  // the file closes with its stream

private:
    FileObject() = default;
    TextFile file_;
};

// FileOpen(Filename, Flags [, Encoding]): a new file object, or 0 with A_LastError set.
void FileOpenFunction(EvalToken& result, EvalToken* parameters[], int parameter_count);

// A FileOpen flags text ("r", "rw", "w", "a" or "h", then blanks, "`n", "`r" and "-rwd"). False
// for any other letter or character.
[[nodiscard]] bool TryParseOpenFlags(const char* text, uint32_t* flags);
