// Buffered text streams that convert between the script's ANSI text and a file's encoding:
// TextStream (the buffer, byte-order marks, end-of-line rules and conversions), TextFile over a
// file handle and TextMem over a block of memory; and the encoding values and their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// --- Encodings ---

// An encoding is a code page number; 0 stands for the system's ANSI code page.
constexpr uint32_t CodePageUtf8 = 65001;
constexpr uint32_t CodePageUtf16 = 1200;  // little-endian
// Set in an encoding that writes no byte-order mark ("UTF-8-RAW", "UTF-16-RAW").
constexpr uint32_t EncodingNoByteOrderMark = 0x80000000;

// "", "UTF-8", "UTF-8-RAW", "UTF-16", "UTF-16-RAW" or "CP" and a number, ignoring case. False
// for anything else.
[[nodiscard]] bool TryParseEncodingName(const char* name, uint32_t* encoding);

// --- Streams ---

// The flag word of a stream, as FileOpen takes it.
enum StreamFlag : uint32_t {
    StreamRead = 0,
    StreamWrite = 1,
    StreamAppend = 2,
    StreamUpdate = 3,
    StreamAccessMask = 0x3,
    StreamEolCrLf = 0x4,      // CR LF is read as LF; LF is written as CR LF
    StreamEolLoneCr = 0x8,    // a CR not followed by LF is read as LF
    StreamBomUtf8 = 0x10,     // write a UTF-8 mark into a new or empty file
    StreamBomUtf16 = 0x20,    // write a UTF-16 mark into a new or empty file
    StreamShareRead = 0x100,  // these three, shifted down 8 bits, are the share mode
    StreamShareWrite = 0x200,
    StreamShareDelete = 0x400,
    StreamShareAll = 0x700,
    StreamHandleGiven = 0x10000000,  // the name is an open handle, used but never closed
};

// The longest line ReadLine delivers; a longer one arrives in pieces.
constexpr size_t MaxTextLine = 65535;

class TextStream {
public:
    static constexpr size_t BufferSize = 8192;

    TextStream() = default;
    virtual ~TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // Opens `name` with `flags` in `code_page` (0: the ANSI code page; the no-mark bit is
    // ignored). Reading, appending and updating honour a byte-order mark at the start, which
    // then decides the code page; a new or empty file receives the mark that the flags ask
    // for. False when the file cannot be opened (LastSystemError tells why).
    [[nodiscard]] bool Open(const char* name, uint32_t flags, uint32_t code_page);
    // Flushes pending writes and closes. False when the flush failed.
    bool Close();
    bool IsOpen() const { return is_open_; }

    // Appends at most `max_bytes` bytes of ANSI text to `out`, ending early after
    // `line_count` line feeds when that is not 0. Returns the bytes appended.
    size_t Read(std::string& out, size_t max_bytes, size_t line_count = 0);
    // The next line including the line feed that ended it, at most MaxTextLine bytes. False at
    // the end of the file, when nothing was read.
    bool ReadLine(std::string& line);
    // Converts and buffers `length` bytes of ANSI text; returns the bytes they became in the
    // file's encoding, or 0 when writing failed.
    size_t Write(const char* text, size_t length);
    size_t RawRead(void* buffer, size_t count);
    size_t RawWrite(const void* data, size_t count);
    // Origin 0 start, 1 current, 2 end.
    bool Seek(int64_t distance, int origin);
    // The logical position in bytes, or -1.
    int64_t Tell();
    int64_t Length();
    bool AtEndOfFile();
    // Writes the pending bytes out. False when that failed, now or in an earlier write.
    bool Flush();

    uint32_t code_page() const { return code_page_; }
    void SetCodePage(uint32_t code_page);
    uint32_t flags() const { return flags_; }

protected:
    // The medium: opening, closing and raw transfers without buffering.
    virtual bool OpenMedium(const char* name, uint32_t flags) = 0;
    virtual void CloseMedium() = 0;
    virtual int64_t ReadMedium(void* buffer, size_t count) = 0;
    virtual int64_t WriteMedium(const void* data, size_t count) = 0;
    virtual bool SeekMedium(int64_t distance, int origin) = 0;
    virtual int64_t TellMedium() = 0;
    virtual int64_t LengthMedium() = 0;

    // Gives up what the buffer holds in either direction, so that the medium's position is
    // the logical one. False when pending bytes could not be written.
    bool Settle();

    enum class BufferMode { Empty, Reading, Writing };
    char* buffer_ = nullptr;
    size_t buffer_capacity_ = BufferSize;
    size_t length_ = 0;    // bytes in the buffer
    size_t position_ = 0;  // the next unread byte, while reading
    BufferMode mode_ = BufferMode::Empty;
    bool fixed_buffer_ = false;  // the buffer is the medium itself (TextMem)

private:
    bool EnsureBuffer();
    // Makes at least 4 unread bytes available unless the medium ends first; returns the
    // unread count.
    size_t FillForReading();
    bool StartWriting();
    bool Put(const char* bytes, size_t count);
    // Converts one ANSI character (1 or 2 bytes) into the file's encoding.
    size_t EncodeCharacter(const char* character, size_t size, char* out);
    // Decodes the character at the read position into at most 2 ANSI bytes; returns the bytes
    // produced and sets *consumed. 0 produced means the end of the input.
    size_t DecodeCharacter(char* out, size_t* consumed);

    uint32_t flags_ = 0;
    uint32_t code_page_ = static_cast<uint32_t>(-1);
    platform::CodePageInfo code_page_info_;
    uint32_t ansi_code_page_ = 0;
    platform::CodePageInfo ansi_info_;
    char last_written_ = 0;
    bool is_open_ = false;
    bool write_failed_ = false;
};

// A stream over a file handle.
class TextFile : public TextStream {
public:
    ~TextFile() override;
    // SetEndOfFile at `length`: the position stays when it is still inside the file, else
    // moves to the new end.
    bool SetLength(int64_t length);
    // The handle, with pending writes flushed and its position made the logical one.
    platform::FileHandle Handle();

protected:
    bool OpenMedium(const char* name, uint32_t flags) override;
    void CloseMedium() override;
    int64_t ReadMedium(void* buffer, size_t count) override;
    int64_t WriteMedium(const void* data, size_t count) override;
    bool SeekMedium(int64_t distance, int origin) override;
    int64_t TellMedium() override;
    int64_t LengthMedium() override;

private:
    platform::FileHandle handle_ = platform::NoFileHandle;
    bool owns_handle_ = true;
};

// A stream that reads a block of memory: the block is the buffer, there is nothing to write
// and no position to move.
enum class BlockOwnership { Borrowed, Owned };  // Owned blocks come from new[] and are freed
class TextMem : public TextStream {
public:
    ~TextMem() override;
    [[nodiscard]] bool OpenBlock(char* block, size_t size, BlockOwnership ownership, uint32_t flags,
                                 uint32_t code_page);

protected:
    bool OpenMedium(const char* name, uint32_t flags) override;
    void CloseMedium() override;
    int64_t ReadMedium(void*, size_t) override { return 0; }
    int64_t WriteMedium(const void*, size_t) override { return 0; }
    bool SeekMedium(int64_t, int) override { return false; }
    int64_t TellMedium() override { return -1; }
    int64_t LengthMedium() override { return static_cast<int64_t>(block_size_); }

private:
    char* block_ = nullptr;
    size_t block_size_ = 0;
    BlockOwnership ownership_ = BlockOwnership::Borrowed;
};
