// The text streams: one 8 KB buffer per stream, filled or drained through the medium, with
// every character converted between the ANSI code page and the file's encoding inside it.
#include "lib/text_stream.h"

#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "loader/ascii_text.h"

namespace {

// Writing flushes once the buffer holds this much: the widest character (a CR LF pair in
// UTF-16) still fits after it.
constexpr size_t WriteFlushThreshold = TextStream::BufferSize - 4;
// Raw reads larger than this bypass the buffer.
constexpr size_t DirectReadThreshold = TextStream::BufferSize - 1;

constexpr uint64_t EveryByte(unsigned char byte) { return 0x0101010101010101ull * byte; }

// The high bit of each byte of `word` that equals the byte `pattern` repeats; bits above the
// first such byte may be set wrongly (a borrow runs on), the lowest set bit never is.
constexpr uint64_t BytesEqual(uint64_t word, uint64_t pattern) {
    uint64_t difference = word ^ pattern;
    return (difference - EveryByte(1)) & ~difference & EveryByte(0x80);
}

// The length of the run at `text` (at most `length` bytes) of ASCII bytes other than
// `stop_one` and `stop_two`: the text that crosses the buffer as it is. Eight bytes are
// looked at together (sixteen where the processor compares them at once); in the word that
// ends the run, the lowest flagged byte (the first in memory, bytes being in little-endian
// order here) is where it ends.
size_t AsciiRunLength(const char* text, size_t length, unsigned char stop_one, unsigned char stop_two) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte in memory is the lowest");
    size_t index = 0;
#if defined(__SSE2__)
    const __m128i one16 = _mm_set1_epi8(static_cast<char>(stop_one));
    const __m128i two16 = _mm_set1_epi8(static_cast<char>(stop_two));
    while (index + 16 <= length) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + index));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(block, one16), _mm_cmpeq_epi8(block, two16));
        // A byte's high bit is set when it is 0x80 or above or equals a stop byte.
        int flagged = _mm_movemask_epi8(_mm_or_si128(block, hits));
        if (flagged)
            return index + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(flagged)));
        index += 16;
    }
#endif
    const uint64_t one = EveryByte(stop_one), two = EveryByte(stop_two);
    while (index + 8 <= length) {
        uint64_t word;
        memcpy(&word, text + index, 8);
        uint64_t stops = (word & EveryByte(0x80)) | BytesEqual(word, one) | BytesEqual(word, two);
        if (stops)
            return index + static_cast<size_t>(__builtin_ctzll(stops)) / 8;
        index += 8;
    }
    while (index < length) {
        unsigned char byte = static_cast<unsigned char>(text[index]);
        if (byte >= 0x80 || byte == stop_one || byte == stop_two)
            break;
        ++index;
    }
    return index;
}

}  // namespace

// Tries the empty name first, then the table, then the "CP" form, and sets *encoding only when it
// returns true. "utf-8-raw" gives 65001 with the top bit set, while "CP1252" gives plain 1252.
bool TryParseEncodingName(const char* name, uint32_t* encoding) {
    static const struct {
        const char* name;
        uint32_t value;
    } Names[] = {
        {"UTF-8", CodePageUtf8},
        {"UTF-8-RAW", CodePageUtf8 | EncodingNoByteOrderMark},
        {"UTF-16", CodePageUtf16},
        {"UTF-16-RAW", CodePageUtf16 | EncodingNoByteOrderMark},
    };
    if (!*name) {
        *encoding = 0;
        return true;
    }
    for (const auto& row : Names) {
        if (AsciiEqualIgnoringCase(name, row.name)) {
            *encoding = row.value;
            return true;
        }
    }
    // The digit test is needed because strtoull would also take blanks or a sign after "CP". The
    // tests stop at the first mismatch, so a short name is not read past its terminator.
    if (AsciiLower(name[0]) != 'c' || AsciiLower(name[1]) != 'p' || name[2] < '0' || name[2] > '9')
        return false;
    char* end = nullptr;
    unsigned long long code_page = strtoull(name + 2, &end, 10);
    // Trailing characters fail the name, as in "CP1252x". A number too large for strtoull comes
    // back as its maximum and so fails the range test.
    if (*end || code_page > 0xFFFFFFFFull)
        return false;
    *encoding = static_cast<uint32_t>(code_page);
    return true;
}

// --- TextStream ---

TextStream::~TextStream() {
    // A fixed buffer is TextMem's block and is dealt with in CloseMedium. The derived destructors
    // call Close themselves, because the medium's virtual methods can no longer be reached from
    // here and pending bytes would be lost.
    if (!fixed_buffer_)
        delete[] buffer_;
}

bool TextStream::EnsureBuffer() {
    if (!buffer_) {
        buffer_ = new (std::nothrow) char[BufferSize];
        buffer_capacity_ = BufferSize;
    }
    return buffer_ != nullptr;
}

// Buffered bytes are not converted again: unread ones are decoded by the new code page from here
// on, and pending output stays as it was encoded.
void TextStream::SetCodePage(uint32_t code_page) {
    code_page &= ~EncodingNoByteOrderMark;
    if (ansi_code_page_ == 0) {
        ansi_code_page_ = platform::AnsiCodePage();
        (void)platform::TryGetCodePageInfo(ansi_code_page_, &ansi_info_);
    }
    code_page_ = code_page ? code_page : ansi_code_page_;
    // An unknown code page keeps no lead bytes: each byte then converts (or fails) alone.
    (void)platform::TryGetCodePageInfo(code_page_, &code_page_info_);
}

// Resets the state of an earlier use, opens the medium, then deals with the byte-order mark. The
// fields are reset before OpenMedium because TextMem fills in the buffer fields there.
bool TextStream::Open(const char* name, uint32_t flags, uint32_t code_page) {
    Close();
    flags_ = flags;
    SetCodePage(code_page);
    last_written_ = 0;
    write_failed_ = false;
    mode_ = BufferMode::Empty;
    length_ = position_ = 0;
    if (!OpenMedium(name, flags))
        return false;
    is_open_ = true;
    uint32_t access = flags & StreamAccessMask;
    // A given handle opened for reading is left untouched here, so opening does not read ahead
    // from it or look for a mark.
    if ((flags & StreamHandleGiven) && access == StreamRead)
        return true;
    if (access != StreamWrite) {
        // FillForReading gives at least 4 bytes unless the medium is shorter, enough for either
        // mark. Moving position_ past the mark keeps it out of the text.
        size_t unread = FillForReading();
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_ + position_);
        if (unread >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
            SetCodePage(CodePageUtf16);
            position_ += 2;
        } else if (unread >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
            SetCodePage(CodePageUtf8);
            position_ += 3;
        }
        if (access == StreamRead)
            return true;
        if (LengthMedium() != 0) {
            // Appending needed the start of the file only for the mark. The buffered bytes are
            // dropped and the medium moves to its end; updating stays right after the mark.
            if (access == StreamAppend) {
                length_ = position_ = 0;
                mode_ = BufferMode::Empty;
                SeekMedium(0, 2);
            }
            return true;
        }
    }
    if (flags & StreamBomUtf8)
        Put("\xEF\xBB\xBF", 3);
    else if (flags & StreamBomUtf16)
        Put("\xFF\xFE", 2);
    return true;
}

bool TextStream::Close() {
    if (!is_open_)
        return true;
    bool flushed = Flush();
    CloseMedium();
    is_open_ = false;
    mode_ = BufferMode::Empty;
    length_ = position_ = 0;
    return flushed;
}

// A short write counts as a failure. The flag stays set until the next Open, and the buffer is
// emptied even then, so failed bytes are not tried again and later output still has room.
bool TextStream::Flush() {
    if (mode_ == BufferMode::Writing && length_ > 0) {
        int64_t written = WriteMedium(buffer_, length_);
        if (written < static_cast<int64_t>(length_))
            write_failed_ = true;
        length_ = 0;
    }
    return !write_failed_;
}

// Read-ahead is undone by moving the medium back over the unread bytes: with 100 bytes buffered
// and 30 consumed it seeks by -70. Pending output is flushed instead. A fixed buffer keeps its
// Reading mode, which is how StartWriting recognises it.
bool TextStream::Settle() {
    if (mode_ == BufferMode::Reading) {
        size_t unread = length_ - position_;
        if (unread && !fixed_buffer_)
            SeekMedium(-static_cast<int64_t>(unread), 1);
        if (!fixed_buffer_) {
            length_ = position_ = 0;
            mode_ = BufferMode::Empty;
        }
        return true;
    }
    bool flushed = Flush();
    mode_ = BufferMode::Empty;
    return flushed;
}

// Four bytes cover the longest single step: a 4-byte UTF-8 character, a UTF-16 surrogate pair or a
// UTF-16 CR LF. Pending output is written out first, so reading goes on where writing stopped.
size_t TextStream::FillForReading() {
    if (mode_ == BufferMode::Writing)
        Settle();
    if (mode_ != BufferMode::Reading) {
        if (!fixed_buffer_)
            length_ = position_ = 0;
        mode_ = BufferMode::Reading;
    }
    if (fixed_buffer_ || !EnsureBuffer())
        return length_ - position_;
    while (length_ - position_ < 4) {
        // The unread tail, at most 3 bytes, moves to the front so that a character split between
        // two reads becomes whole and the rest of the buffer is free.
        if (position_ > 0) {
            memmove(buffer_, buffer_ + position_, length_ - position_);
            length_ -= position_;
            position_ = 0;
        }
        int64_t count = ReadMedium(buffer_ + length_, buffer_capacity_ - length_);
        if (count <= 0)
            break;
        length_ += static_cast<size_t>(count);
    }
    return length_ - position_;
}

// Leaves position_ alone, so that Read can look at the result and still refuse it; Read then
// advances by *consumed. Encodings other than ANSI go through UTF-16 units: the UTF-8 bytes C3 A9
// become the unit 00E9, which in code page 1252 is the single byte E9.
size_t TextStream::DecodeCharacter(char* out, size_t* consumed) {
    size_t unread = FillForReading();
    if (unread == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_ + position_);
    char16_t units[2];
    size_t unit_count = 0;
    *consumed = 1;
    if (code_page_ == CodePageUtf16) {
        if (unread < 2) {
            out[0] = '?';  // an odd final byte
            return 1;
        }
        *consumed = 2;
        units[0] = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
        if (units[0] < 0x80) {
            out[0] = static_cast<char>(units[0]);
            return 1;
        }
        unit_count = 1;
        if (units[0] >= 0xD800 && units[0] <= 0xDBFF && unread >= 4) {
            char16_t low = static_cast<char16_t>(bytes[2] | (bytes[3] << 8));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                units[1] = low;
                unit_count = 2;
                *consumed = 4;
            }
        }
    } else if (code_page_ == ansi_code_page_) {
        out[0] = static_cast<char>(bytes[0]);
        if (!platform::IsLeadByte(ansi_info_, bytes[0]))
            return 1;
        if (unread < 2) {
            out[0] = '?';  // a lead byte cut off by the end of the file
            return 1;
        }
        out[1] = static_cast<char>(bytes[1]);
        *consumed = 2;
        return 2;
    } else {
        size_t size = 1;
        if (code_page_ == CodePageUtf8) {
            if (bytes[0] < 0x80) {
                out[0] = static_cast<char>(bytes[0]);
                return 1;
            }
            // The top bits of the lead byte give the length: E2 gives 3. A continuation byte such
            // as 80 gives 0 and costs one byte, so decoding picks up again at the next.
            size = (bytes[0] & 0xE0) == 0xC0 ? 2 : (bytes[0] & 0xF0) == 0xE0 ? 3 : (bytes[0] & 0xF8) == 0xF0 ? 4 : 0;
        } else if (platform::IsLeadByte(code_page_info_, bytes[0])) {
            size = 2;
        }
        if (size == 0) {
            out[0] = '?';  // not a lead byte
            return 1;
        }
        // FillForReading has already tried for 4 bytes, so a shortage means the input ends inside
        // the character. The whole remainder is used up as one '?'.
        if (size > unread) {
            out[0] = '?';  // cut off by the end of the file
            *consumed = unread;
            return 1;
        }
        unit_count = platform::MultiByteToWide(code_page_, reinterpret_cast<const char*>(bytes), size, units, 2,
                                               platform::InvalidCharacters::Fail);
        // *consumed is still 1 here, so an invalid sequence gives one '?' and the byte after it is
        // examined afresh.
        if (unit_count == 0) {
            out[0] = '?';
            return 1;
        }
        *consumed = size;
    }
    size_t produced = platform::WideToMultiByte(ansi_code_page_, units, unit_count, out, 2);
    if (produced == 0) {
        out[0] = '?';
        return 1;
    }
    return produced;
}

size_t TextStream::Read(std::string& out, size_t max_bytes, size_t line_count) {
    if (!is_open_)
        return 0;
    size_t start = out.size();
    size_t lines = 0;
    bool single_byte_ascii = code_page_ == ansi_code_page_ || code_page_ == CodePageUtf8;
    while (out.size() - start < max_bytes) {
        // Runs of plain ASCII go straight across, and so do the line ends between them: in
        // these encodings a CR or LF is one byte, and the byte after it is in the buffer.
        if (single_byte_ascii && mode_ == BufferMode::Reading && length_ - position_ >= 4) {
            size_t room = max_bytes - (out.size() - start);
            size_t limit = length_ - 3;  // keep the look-ahead a CR needs
            size_t span = limit - position_ < room ? limit - position_ : room;
            size_t run = AsciiRunLength(buffer_ + position_, span, '\r', '\n');
            if (run > 0) {
                out.append(buffer_ + position_, run);
                position_ += run;
                continue;
            }
            char byte = buffer_[position_];
            if (byte == '\r' && (flags_ & (StreamEolCrLf | StreamEolLoneCr))) {
                bool line_feed_follows = buffer_[position_ + 1] == '\n';
                if (line_feed_follows && (flags_ & StreamEolCrLf)) {
                    ++position_;  // the LF that follows stands for the pair
                    continue;
                }
                if (!line_feed_follows && (flags_ & StreamEolLoneCr))
                    byte = '\n';
            }
            if (byte == '\r' || byte == '\n') {
                ++position_;
                out += byte;
                if (byte == '\n' && line_count && ++lines == line_count)
                    break;
                continue;
            }
        }
        char character[2];
        size_t consumed = 0;
        size_t produced = DecodeCharacter(character, &consumed);
        if (produced == 0)
            break;
        if (produced > max_bytes - (out.size() - start))
            break;  // a two-byte character that no longer fits
        if (produced == 1 && character[0] == '\r' && (flags_ & (StreamEolCrLf | StreamEolLoneCr))) {
            size_t unread = length_ - position_;
            const char* next = buffer_ + position_ + consumed;
            bool line_feed_follows = code_page_ == CodePageUtf16
                                         ? unread >= consumed + 2 && next[0] == '\n' && next[1] == '\0'
                                         : unread >= consumed + 1 && next[0] == '\n';
            if (line_feed_follows && (flags_ & StreamEolCrLf)) {
                position_ += consumed;  // the LF that follows stands for the pair
                continue;
            }
            if (!line_feed_follows && (flags_ & StreamEolLoneCr))
                character[0] = '\n';
        }
        position_ += consumed;
        out.append(character, produced);
        if (character[produced - 1] == '\n' && produced == 1 && line_count && ++lines == line_count)
            break;
    }
    return out.size() - start;
}

bool TextStream::ReadLine(std::string& line) {
    line.clear();
    return Read(line, MaxTextLine, 1) > 0;
}

// Turning from reading to writing first moves the medium back to the logical position, so output
// lands where the reader stopped and not after the read-ahead.
bool TextStream::StartWriting() {
    if (mode_ == BufferMode::Reading)
        Settle();
    if (mode_ == BufferMode::Reading || !EnsureBuffer())
        return false;  // a memory block is read only
    mode_ = BufferMode::Writing;
    return true;
}

bool TextStream::Put(const char* bytes, size_t count) {
    if (!StartWriting())
        return false;
    if (length_ + count > buffer_capacity_)
        Flush();
    memcpy(buffer_ + length_, bytes, count);
    length_ += count;
    if (length_ >= WriteFlushThreshold)
        Flush();
    return !write_failed_;
}

// `out` needs room for 4 bytes: two UTF-16 units, or the longest UTF-8 form. Characters without a
// shortcut go through UTF-16 units, so E9 in code page 1252 becomes C3 A9 in UTF-8.
size_t TextStream::EncodeCharacter(const char* character, size_t size, char* out) {
    unsigned char first = static_cast<unsigned char>(character[0]);
    if (code_page_ == ansi_code_page_ || (first < 0x80 && code_page_ == CodePageUtf8)) {
        memcpy(out, character, size);
        return size;
    }
    if (first < 0x80 && code_page_ == CodePageUtf16) {
        out[0] = character[0];
        out[1] = '\0';
        return 2;
    }
    char16_t units[2];
    size_t unit_count = platform::MultiByteToWide(ansi_code_page_, character, size, units, 2,
                                                  platform::InvalidCharacters::Replace);
    if (unit_count == 0) {
        units[0] = u'?';
        unit_count = 1;
    }
    if (code_page_ == CodePageUtf16) {
        for (size_t i = 0; i < unit_count; ++i) {
            out[2 * i] = static_cast<char>(units[i] & 0xFF);
            out[2 * i + 1] = static_cast<char>(units[i] >> 8);
        }
        return unit_count * 2;
    }
    size_t produced = platform::WideToMultiByte(code_page_, units, unit_count, out, 4);
    if (produced == 0) {
        out[0] = '?';
        return 1;
    }
    return produced;
}

size_t TextStream::Write(const char* text, size_t length) {
    if (!is_open_ || !StartWriting())
        return 0;
    size_t total = 0;
    char encoded[8];
    bool plain = code_page_ == ansi_code_page_ || code_page_ == CodePageUtf8;
    bool crlf = (flags_ & StreamEolCrLf) != 0;
    for (size_t index = 0; index < length;) {
        // Runs of plain ASCII go straight into the buffer when the encoding keeps them as they
        // are; a line feed ends a run only when it is written as CR LF.
        if (plain) {
            size_t room = buffer_capacity_ - length_;
            size_t span = length - index < room ? length - index : room;
            size_t run = AsciiRunLength(text + index, span, crlf ? '\n' : 0x80, 0x80);
            if (run > 0) {
                memcpy(buffer_ + length_, text + index, run);
                length_ += run;
                total += run;
                last_written_ = text[index + run - 1];
                index += run;
                if (length_ >= WriteFlushThreshold)
                    Flush();
                continue;
            }
        }
        char c = text[index];
        if (c == '\n' && (flags_ & StreamEolCrLf) && last_written_ != '\r') {
            size_t size = EncodeCharacter("\r", 1, encoded);
            Put(encoded, size);
            total += size;
        }
        size_t character_size = 1;
        if (index + 1 < length && platform::IsLeadByte(ansi_info_, static_cast<unsigned char>(c)))
            character_size = 2;
        size_t size = EncodeCharacter(text + index, character_size, encoded);
        Put(encoded, size);
        total += size;
        last_written_ = text[index + character_size - 1];
        index += character_size;
    }
    return write_failed_ ? 0 : total;
}

// Serves what is buffered first, so raw and text reads can be mixed. No decoding or end-of-line
// rule applies, and the count falls short when the input ends.
size_t TextStream::RawRead(void* buffer, size_t count) {
    if (!is_open_)
        return 0;
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    if (mode_ == BufferMode::Writing)
        Settle();
    if (mode_ == BufferMode::Reading) {
        size_t unread = length_ - position_;
        size_t take = unread < count ? unread : count;
        memcpy(out, buffer_ + position_, take);
        position_ += take;
        done = take;
    }
    if (done == count || fixed_buffer_)
        return done;
    // The buffer has been used up here, so the medium stands at the logical position and a large
    // rest can go directly into the caller's memory.
    if (count - done > DirectReadThreshold) {
        mode_ = BufferMode::Empty;
        length_ = position_ = 0;
        while (done < count) {
            int64_t got = ReadMedium(out + done, count - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        return done;
    }
    while (done < count) {
        size_t unread = FillForReading();
        if (unread == 0)
            break;
        size_t take = unread < count - done ? unread : count - done;
        memcpy(out + done, buffer_ + position_, take);
        position_ += take;
        done += take;
    }
    return done;
}

// Flushes first when the block does not fit behind the pending bytes, which keeps the order of
// output. With 8000 bytes pending, 500 more cause a flush and are then buffered alone; a block of
// 9000 goes straight to the medium.
size_t TextStream::RawWrite(const void* data, size_t count) {
    if (!is_open_ || !StartWriting())
        return 0;
    if (length_ + count <= buffer_capacity_) {
        memcpy(buffer_ + length_, data, count);
        length_ += count;
        if (length_ >= WriteFlushThreshold && !Flush())
            return 0;
        return count;
    }
    if (!Flush())
        return 0;
    if (count < buffer_capacity_) {
        memcpy(buffer_, data, count);
        length_ = count;
        return count;
    }
    int64_t written = WriteMedium(data, count);
    return written < 0 ? 0 : static_cast<size_t>(written);
}

// Settle comes first because the medium runs ahead of a reader and behind a writer; a relative
// seek would otherwise start from the wrong place.
bool TextStream::Seek(int64_t distance, int origin) {
    if (!is_open_ || !Settle())
        return false;
    if (origin == 1 && fixed_buffer_)
        return false;
    return SeekMedium(distance, origin);
}

int64_t TextStream::Tell() {
    if (!is_open_)
        return -1;
    int64_t position = TellMedium();
    if (position < 0)
        return -1;
    // With the medium at 8192 and 192 bytes still unread the answer is 8000. Pending output works
    // the other way and is added.
    if (mode_ == BufferMode::Reading)
        return position - static_cast<int64_t>(length_ - position_);
    if (mode_ == BufferMode::Writing)
        return position + static_cast<int64_t>(length_);
    return position;
}

int64_t TextStream::Length() {
    if (!is_open_)
        return -1;
    // Pending bytes may lengthen the file, so they are written before it is measured.
    if (mode_ == BufferMode::Writing)
        Flush();
    return LengthMedium();
}

bool TextStream::AtEndOfFile() {
    if (!is_open_)
        return true;
    if (mode_ == BufferMode::Reading && length_ > position_)
        return false;
    // A memory block reports no position, so once its bytes are used up the -1 means the end.
    int64_t position = Tell();
    if (position < 0)
        return true;
    return position >= Length();
}

// --- TextFile ---

TextFile::~TextFile() { Close(); }

bool TextFile::OpenMedium(const char* name, uint32_t flags) {
    if (flags & StreamHandleGiven) {
        char* end = nullptr;
        long long value = strtoll(name, &end, 0);
        platform::FileHandle handle = static_cast<platform::FileHandle>(value);
        if (*name == '\0' || *end != '\0' || !platform::IsFileHandleUsable(handle))
            return false;
        handle_ = handle;
        owns_handle_ = false;
        return true;
    }
    uint32_t access = flags & StreamAccessMask;
    uint32_t handle_access = access == StreamRead    ? platform::HandleRead
                             : access == StreamWrite ? platform::HandleWrite
                                                     : platform::HandleRead | platform::HandleWrite;
    platform::FileDisposition disposition = access == StreamRead    ? platform::FileDisposition::OpenExisting
                                            : access == StreamWrite ? platform::FileDisposition::CreateAlways
                                                                    : platform::FileDisposition::OpenAlways;
    platform::ScanHint hint =
        (flags & (StreamEolCrLf | StreamEolLoneCr)) ? platform::ScanHint::Sequential : platform::ScanHint::None;
    handle_ = platform::OpenFileHandle(name, handle_access, (flags >> 8) & 0x7, disposition, hint);
    owns_handle_ = true;
    return handle_ != platform::NoFileHandle;
}

void TextFile::CloseMedium() {
    if (owns_handle_)
        platform::CloseFileHandle(handle_);
    handle_ = platform::NoFileHandle;
}

int64_t TextFile::ReadMedium(void* buffer, size_t count) { return platform::ReadFileHandle(handle_, buffer, count); }

int64_t TextFile::WriteMedium(const void* data, size_t count) {
    return platform::WriteFileHandle(handle_, data, count);
}

bool TextFile::SeekMedium(int64_t distance, int origin) {
    return platform::SeekFileHandle(handle_, distance, origin) >= 0;
}

int64_t TextFile::TellMedium() { return platform::SeekFileHandle(handle_, 0, 1); }

int64_t TextFile::LengthMedium() { return platform::FileHandleLength(handle_); }

bool TextFile::SetLength(int64_t length) {
    // Settling writes out pending bytes and gives up the read-ahead, so the position taken next is
    // the logical one and no old bytes stay buffered across the change of size.
    if (!IsOpen() || length < 0 || !Settle())
        return false;
    int64_t position = TellMedium();
    if (!SeekMedium(length, 0) || !platform::TrySetEndOfFile(handle_))
        return false;
    // The medium now stands at `length`, where the file was cut. Only an earlier position is
    // restored: with 500 before and a new length of 200 it stays at 200.
    if (position >= 0 && position < length)
        SeekMedium(position, 0);
    return true;
}

platform::FileHandle TextFile::Handle() {
    Settle();
    return handle_;
}

// --- TextMem ---

TextMem::~TextMem() { Close(); }

// An earlier block must be closed before the fields change, as CloseMedium releases whichever
// block they name. The Close inside Open then finds the stream closed and leaves the new block
// alone. The access bits are cleared, since a block can only be read.
bool TextMem::OpenBlock(char* block, size_t size, BlockOwnership ownership, uint32_t flags, uint32_t code_page) {
    Close();
    block_ = block;
    block_size_ = size;
    ownership_ = ownership;
    return Open(nullptr, flags & ~StreamAccessMask, code_page);
}

// The whole block counts as already read, so FillForReading does not ask the medium for more.
bool TextMem::OpenMedium(const char*, uint32_t) {
    buffer_ = block_;
    buffer_capacity_ = block_size_;
    length_ = block_size_;
    position_ = 0;
    mode_ = BufferMode::Reading;
    fixed_buffer_ = true;
    return true;
}

void TextMem::CloseMedium() {
    if (ownership_ == BlockOwnership::Owned)
        delete[] block_;
    block_ = nullptr;
    buffer_ = nullptr;
    block_size_ = length_ = position_ = 0;
}
