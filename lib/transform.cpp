// Transform: character codes, run-time dereferencing, HTML escaping, arithmetic and bit
// operations. The Unicode sub-command lives with the clipboard code of each platform.
#include "lib/transform.h"

#include <cmath>
#include <cstring>
#include <string>

#include "exec/argument_expansion.h"
#include "exec/eval_value.h"
#include "lib/number_values.h"
#include "loader/ascii_text.h"
#include "loader/directives.h"
#include "vars/variable.h"

namespace {

// Names of code page 1252's upper half as HTML 4 entities, from 0x80. Bytes without a
// character, and the two whose entity HTML 4 lacks, are written as numeric references.
const char* const HtmlEntities[128] = {
    "euro",   "#129",   "sbquo",  "fnof",   "bdquo",  "hellip", "dagger", "Dagger", "circ",   "permil", "Scaron",
    "lsaquo", "OElig",  "#141",   "#381",   "#143",   "#144",   "lsquo",  "rsquo",  "ldquo",  "rdquo",  "bull",
    "ndash",  "mdash",  "tilde",  "trade",  "scaron", "rsaquo", "oelig",  "#157",   "#382",   "Yuml",   "nbsp",
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",
    "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",
    "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute",
    "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",
    "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute",
    "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash",
    "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// The escape sequences of the script language, resolved at run time.
char EscapedCharacter(char c) {
    // Letters match in lower case only. A character without a case stands for itself, so an
    // escaped escape or dereference character comes out as plain text.
    switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return c;
    }
}

// Makes one pass from left to right. A variable's value is appended as it stands and not scanned
// again, so a dereference character inside it stays. The result grows in a local string and
// reaches the output only at the end, so a failed lookup leaves the output as it was.
ResultCode Deref(Variable& output, const char* text) {
    char escape = g_load_settings.escape_char;
    char deref = g_load_settings.deref_char;
    std::string result;
    for (const char* p = text; *p; ++p) {
        // An escape character that ends the text is kept as ordinary text; consuming a character
        // after it would step past the terminator.
        if (*p == escape && p[1]) {
            result += EscapedCharacter(*++p);
            continue;
        }
        if (*p != deref) {
            result += *p;
            continue;
        }
        // The search ignores escapes: a name runs up to the very next dereference character.
        const char* close = strchr(p + 1, deref);
        if (!close)
            continue;  // a lone dereference character is dropped
        size_t length = static_cast<size_t>(close - (p + 1));
        // An empty or overlong name adds nothing, but its whole reference is still skipped below.
        if (length && length <= MaxVariableNameLength) {
            Variable* variable = LookupOrCreateVariable(ScopeMode::Dynamic, p + 1, length);
            if (!variable)
                return Fail;
            // A reference to the output itself adds nothing. Comparing targets also catches two
            // variables that share one.
            if (variable->Target() != output.Target()) {
                // The first call asks for the length, the second fills the buffer, and the string
                // is then cut to the length actually written, which drops the spare byte for the
                // terminator.
                size_t size = variable->GetText(nullptr);
                std::string value(size + 1, '\0');
                value.resize(variable->GetText(value.data()));
                result += value;
            }
        }
        p = close;
    }
    return output.Assign(result.data(), result.size());
}

bool IsFloatText(const char* text) { return IsNumber(text) == FloatNumber; }

ResultCode AssignTruncated(Variable& output, double value) { return output.Assign(FloatToInteger(value)); }

// Both values are read as floating point first; integer Mod and the bit operations read the texts
// again as integers, since a double is exact only up to 2^53. A result that does not exist leaves
// the output empty and still returns Ok.
ResultCode Arithmetic(Variable& output, const char* command, const char* value1, const char* value2) {
    double x = TextToFloat(value1);
    double y = TextToFloat(value2);
    bool any_float = IsFloatText(value1) || IsFloatText(value2);
    auto empty = [&output]() {
        output.AssignEmpty();
        return Ok;
    };
    if (AsciiEqualIgnoringCase(command, "Mod")) {
        // This has to come before the integer remainder, which is undefined for a zero divisor.
        if (y == 0)
            return empty();
        if (any_float)
            return output.Assign(fmod(x, y));
        int64_t divisor = TextToInteger(value2);
        // The remainder by -1 is 0 for any number, and computing it for the smallest 64-bit
        // integer would overflow. Otherwise the sign follows the dividend: -7 and 3 give -1.
        return output.Assign(divisor == -1 ? 0 : TextToInteger(value1) % divisor);
    }
    if (AsciiEqualIgnoringCase(command, "Pow")) {
        bool whole = y == floor(y);
        // Zero to a negative power would divide by zero, and a negative base with a fractional
        // exponent has no real result.
        if ((x == 0 && y < 0) || (x < 0 && !whole))
            return empty();
        // The power is taken of the magnitude and the sign put back for odd exponents: for -2 and
        // 3, 8 becomes -8. With -3 the remainder is -1, also not 0, so negative odd exponents work
        // too.
        double power = pow(fabs(x), y);
        if (x < 0 && fmod(y, 2.0) != 0)
            power = -power;
        // A negative exponent usually gives a fraction, so 2 and -1 stay 0.5, while 2 and 3 are
        // stored as an integer.
        if (any_float || y < 0)
            return output.Assign(power);
        return AssignTruncated(output, power);
    }
    if (AsciiEqualIgnoringCase(command, "Exp"))
        return output.Assign(exp(x));
    if (AsciiEqualIgnoringCase(command, "Sqrt") || AsciiEqualIgnoringCase(command, "Log") ||
        AsciiEqualIgnoringCase(command, "Ln")) {
        if (x < 0)
            return empty();
        // The second letter tells the three names apart; it is lowered because commands match in
        // any case.
        char second = AsciiLower(command[1]);
        return output.Assign(second == 'q' ? sqrt(x) : second == 'o' ? log10(x) : log(x));
    }
    if (AsciiEqualIgnoringCase(command, "Round")) {
        int64_t places = *value2 ? TextToInteger(value2) : 0;
        double multiplier = *value2 ? PowerOfTen(places) : 1.0;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. With a multiplier of 10,
        // 2.25 becomes 22.5, then 23, then 2.3.
        double rounded = x >= 0 ? floor(x * multiplier + 0.5) / multiplier : ceil(x * multiplier - 0.5) / multiplier;
        // Only a floating-point input with decimal places asked for stays floating point; 5
        // rounded to 2 places is stored as the integer 5.
        if (IsFloatText(value1) && places > 0)
            return output.Assign(rounded);
        return AssignTruncated(output, rounded);
    }
    if (AsciiEqualIgnoringCase(command, "Ceil") || AsciiEqualIgnoringCase(command, "Floor")) {
        double whole = AsciiLower(command[0]) == 'c' ? ceil(x) : floor(x);
        // The nudge away from zero keeps the conversion from landing one short: 3 is passed as 3.2
        // and -3 as -3.2. Zero becomes -0.2, which still gives 0.
        return AssignTruncated(output, whole > 0 ? whole + 0.2 : whole - 0.2);
    }
    if (AsciiEqualIgnoringCase(command, "Abs")) {
        // Works on the text, not the number, so digits and format survive: "-0.50" gives "0.50".
        // Leading blanks and one minus sign are dropped.
        const char* text = value1;
        while (*text == ' ' || *text == '\t')
            ++text;
        if (*text == '-')
            ++text;
        return output.Assign(text);
    }
    if (AsciiEqualIgnoringCase(command, "Sin"))
        return output.Assign(sin(x));
    if (AsciiEqualIgnoringCase(command, "Cos"))
        return output.Assign(cos(x));
    if (AsciiEqualIgnoringCase(command, "Tan"))
        return output.Assign(tan(x));
    if (AsciiEqualIgnoringCase(command, "ATan"))
        return output.Assign(atan(x));
    if (AsciiEqualIgnoringCase(command, "ASin") || AsciiEqualIgnoringCase(command, "ACos")) {
        // Arc sine and arc cosine exist only from -1 to 1.
        if (x > 1 || x < -1)
            return empty();
        return output.Assign(AsciiLower(command[1]) == 's' ? asin(x) : acos(x));
    }
    int64_t a = TextToInteger(value1);
    int64_t b = TextToInteger(value2);
    if (AsciiEqualIgnoringCase(command, "BitAnd"))
        return output.Assign(a & b);
    if (AsciiEqualIgnoringCase(command, "BitOr"))
        return output.Assign(a | b);
    if (AsciiEqualIgnoringCase(command, "BitXOr"))
        return output.Assign(a ^ b);
    if (AsciiEqualIgnoringCase(command, "BitNot")) {
        // A value that fits in 32 bits is complemented as an unsigned 32-bit number.
        if ((static_cast<uint64_t>(a) >> 32) == 0)
            return output.Assign(static_cast<int64_t>(~static_cast<uint32_t>(a)));
        // Negative and larger values use all 64 bits: -1 gives 0, whereas 0 takes the branch above
        // and gives 4294967295.
        return output.Assign(~a);
    }
    if (AsciiEqualIgnoringCase(command, "BitShiftLeft"))
        return output.Assign(static_cast<int64_t>(static_cast<uint64_t>(a) << (b & 63)));
    if (AsciiEqualIgnoringCase(command, "BitShiftRight"))
        return output.Assign(a >> (b & 63));
    // A command name that matched nothing ends here.
    return empty();
}

}  // namespace

std::string EscapeHtml(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // Where plain char is signed, bytes from 0x80 up would be negative and miss the table
        // branch.
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '\n': out += "<br>\n"; break;
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            if (c >= 0x80) {
                out += '&';
                // Byte 0xE9 reads entry 105, "eacute", and becomes "&eacute;".
                out += HtmlEntities[c - 0x80];
                out += ';';
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The arguments come from the global arrays, not the line, so they must be filled in before the
// call. Names not handled here fall through to Arithmetic.
ResultCode RunTransform(Line&) {
    Variable& output = *g_arg_variable[0];
    const char* command = g_arg_text[1];
    const char* value1 = g_arg_text[2];
    const char* value2 = g_arg_text[3];
    if (AsciiEqualIgnoringCase(command, "Asc")) {
        if (!*value1) {
            output.AssignEmpty();
            return Ok;
        }
        return output.Assign(static_cast<int64_t>(static_cast<unsigned char>(*value1)));
    }
    if (AsciiEqualIgnoringCase(command, "Chr")) {
        // As unsigned, a negative code turns into a huge one, so the single test against 255
        // rejects both.
        uint64_t code = static_cast<uint64_t>(TextToInteger(value1));
        char character = static_cast<char>(code);
        if (code > 255) {
            output.AssignEmpty();
            return Ok;
        }
        // Code 0 is stored with length 0, as an empty text.
        return output.Assign(&character, code ? 1 : 0);
    }
    if (AsciiEqualIgnoringCase(command, "Deref"))
        return Deref(output, value1);
    if (AsciiEqualIgnoringCase(command, "Unicode"))
        return TransformUnicode(output, value1);
    if (AsciiEqualIgnoringCase(command, "HTML")) {
        std::string escaped = EscapeHtml(value1);
        return output.Assign(escaped.data(), escaped.size());
    }
    return Arithmetic(output, command, value1, value2);
}
