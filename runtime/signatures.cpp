/*
 * Turns a table of one-line text descriptions into signatures and makes the built-in functions
 * check their arguments against them. The text is parsed once, at the first call that needs it,
 * into a table that lives until the program ends and is only read after that. Lookups by name hand
 * out pointers into that table, and the guards put round the registered procedures hold references
 * into it, so its signatures must not move or change once built. At a call, the guard asks the
 * signature whether the arguments fit, then either runs the function or raises an error in its
 * place.
 */
#include "runtime/signatures.h"

#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "formats/textfns.h"
#include "core/errors.h"
#include "core/procedures.h"
#include "core/runtime.h"

namespace vk {

namespace {

// Each function's parameters as its reference entry's syntax names them:
// "name:TYPES", [ ] round an optional one, "..." after the last when it
// repeats. Types are letters (C text or memo, N, D, L, A, B) or * for any
// value, NIL included.
struct Row {
    // Must be in upper case: builtin_signature raises the case of the name it is asked for and
    // then looks for an exact match.
    const char* name;
    // Commas part the parameters and the last colon parts name from types, so a name may hold
    // blanks but no comma. An empty string means no parameters.
    const char* params;
};

// A mistake in a row's form is found only at run time, as a logic_error from the first use of the
// table. The order here is the order builtin_signatures gives.
const Row kRows[] = {
    // text
    {"ALLTRIM", "text:C"},
    {"ASC", "text:C"},
    {"AT", "search:C, text:C"},
    {"CHR", "code:N"},
    {"DESCEND", "expression:*"},
    {"EMPTY", "expression:*"},
    {"HARDCR", "text:C"},
    {"ISALPHA", "text:C"},
    {"ISDIGIT", "text:C"},
    {"ISLOWER", "text:C"},
    {"ISUPPER", "text:C"},
    {"LEFT", "text:C, count:N"},
    {"LEN", "text or array:CA"},
    {"LOWER", "text:C"},
    {"LTRIM", "text:C"},
    {"MEMOTRAN", "memo:C, [hard break:C], [soft break:C]"},
    {"PADC", "value:CND, length:N, [fill:C]"},
    {"PADL", "value:CND, length:N, [fill:C]"},
    {"PADR", "value:CND, length:N, [fill:C]"},
    {"RAT", "search:C, text:C"},
    {"REPLICATE", "text:C, count:N"},
    {"RIGHT", "text:C, count:N"},
    {"RTRIM", "text:C"},
    {"SOUNDEX", "text:C"},
    {"SPACE", "count:N"},
    {"STR", "number:N, [length:N], [decimals:N]"},
    {"STRTRAN", "text:C, search:C, [replacement:C], [start:N], [count:N]"},
    {"STRZERO", "number:N, [length:N], [decimals:N]"},
    {"STUFF", "text:C, start:N, delete count:N, insert text:C"},
    {"SUBSTR", "text:C, start:N, [count:N]"},
    {"TRANSFORM", "value:*, picture:C"},
    {"TRIM", "text:C"},
    {"UPPER", "text:C"},
    {"VAL", "text:C"},
    // numbers
    {"ABS", "number:N"},
    {"EXP", "number:N"},
    {"INT", "number:N"},
    {"LOG", "number:N"},
    {"MAX", "value 1:ND, value 2:ND"},
    {"MIN", "value 1:ND, value 2:ND"},
    {"MOD", "dividend:N, divisor:N"},
    {"ROUND", "number:N, decimals:N"},
    {"SQRT", "number:N"},
    // dates
    {"CDOW", "date:D"},
    {"CMONTH", "date:D"},
    {"CTOD", "text:C"},
    {"DATE", ""},
    {"DAY", "date:D"},
    {"DOW", "date:D"},
    {"DTOC", "date:D"},
    {"DTOS", "date:D"},
    {"MONTH", "date:D"},
    {"SECONDS", ""},
    {"TIME", ""},
    {"YEAR", "date:D"},
    // arrays
    {"AADD", "array:A, value:*"},
    {"ACHOICE", "top:N, left:N, bottom:N, right:N, items:A, [selectable:*], [udf:C], [first:N], [row:N]"},
    {"ACLONE", "array:A"},
    {"ACOPY", "source:A, target:A, [start:N], [count:N], [target start:N]"},
    {"ADEL", "array:A, position:N"},
    {"ADIR", "[skeleton:C], [names:A], [sizes:A], [dates:A], [times:A], [attributes:A]"},
    {"AEVAL", "array:A, block:B, [start:N], [count:N]"},
    {"AFIELDS", "[names:A], [types:A], [widths:A], [decimals:A]"},
    {"AFILL", "array:A, value:*, [start:N], [count:N]"},
    {"AINS", "array:A, position:N"},
    {"ARRAY", "count:N, [count:N]..."},
    {"ASCAN", "array:A, value:*, [start:N], [count:N]"},
    {"ASIZE", "array:A, new size:N"},
    {"ASORT", "array:A, [start:N], [count:N], [order:B]"},
    {"ATAIL", "array:A"},
    {"DIRECTORY", "[skeleton:C], [attributes:C]"},
    // tables
    {"ALIAS", "[work area:N]"},
    {"BOF", ""},
    {"DBAPPEND", ""},
    {"DBCLOSEAREA", ""},
    {"DBCOMMIT", ""},
    {"DBCREATE", "file:C, structure array:A"},
    {"DBDELETE", ""},
    {"DBEDIT", "[top:N], [left:N], [bottom:N], [right:N], [columns:A], [udf:C], [pictures:*], [headings:*]"},
    {"DBF", ""},
    {"DBFILTER", ""},
    {"DBGOBOTTOM", ""},
    {"DBGOTO", "record number:N"},
    {"DBGOTOP", ""},
    {"DBRECALL", ""},
    {"DBRELATION", "[relation number:N]"},
    {"DBRSELECT", "[relation number:N]"},
    {"DBSEEK", "key:*, [softseek:L]"},
    {"DBSELECTAREA", "work area or alias:NC"},
    {"DBSKIP", "[count:N]"},
    {"DBSTRUCT", ""},
    {"DBUSEAREA", "[new area:L], [driver:C], file:C, [alias:C], [shared:L], [read only:L]"},
    {"DELETED", ""},
    {"EOF", ""},
    {"FCOUNT", ""},
    {"FIELD", "field number:N"},
    {"FIELDGET", "field number:N"},
    {"FIELDNAME", "field number:N"},
    {"FIELDPOS", "field name:C"},
    {"FIELDPUT", "field number:N, value:*"},
    {"FLOCK", ""},
    {"FOUND", ""},
    {"HEADER", ""},
    {"INDEXEXT", ""},
    {"INDEXKEY", "[index position:N]"},
    {"INDEXORD", ""},
    {"LASTREC", ""},
    {"LUPDATE", ""},
    {"NETERR", "[set:L]"},
    {"RECCOUNT", ""},
    {"RECNO", ""},
    {"RECSIZE", ""},
    {"RLOCK", ""},
    {"SELECT", "[alias:C]"},
    {"USED", ""},
    // files
    {"BIN2I", "two bytes:C"},
    {"BIN2L", "four bytes:C"},
    {"BIN2W", "two bytes:C"},
    {"CURDIR", "[drive:C]"},
    {"DISKSPACE", "[drive number:N]"},
    {"FCLOSE", "handle:N"},
    {"FCREATE", "file:C, [attribute:N]"},
    {"FERASE", "file:C"},
    {"FERROR", ""},
    {"FILE", "skeleton:C"},
    {"FOPEN", "file:C, [mode:N]"},
    {"FREAD", "handle:N, buffer:C, bytes:N"},
    {"FREADSTR", "handle:N, bytes:N"},
    {"FRENAME", "old name:C, new name:C"},
    {"FSEEK", "handle:N, offset:N, [origin:N]"},
    {"FWRITE", "handle:N, text:C, [bytes:N]"},
    {"I2BIN", "number:N"},
    {"L2BIN", "number:N"},
    {"MEMOREAD", "file:C"},
    {"MEMOWRIT", "file:C, text:C"},
    // screen and keyboard
    {"ALERT", "message:C, [choices:A]"},
    {"COL", ""},
    {"DEVOUT", "value:*, [colour:C]"},
    {"DEVPOS", "row:N, col:N"},
    {"DISPBOX", "top:N, left:N, bottom:N, right:N, [frame:CN], [colour:C]"},
    {"DISPOUT", "value:*, [colour:C]"},
    {"FKLABEL", "key number:N"},
    {"FKMAX", ""},
    {"INKEY", "[seconds:N]"},
    {"ISCOLOR", ""},
    {"ISPRINTER", ""},
    {"LASTKEY", ""},
    {"MAXCOL", ""},
    {"MAXROW", ""},
    {"MEMOEDIT", "[text:C], [top:N], [left:N], [bottom:N], [right:N], [editable:L], [udf:CL], [line length:N]"},
    {"MEMOLINE", "text:C, [width:N], [line number:N]"},
    {"MLCOUNT", "text:C, [width:N]"},
    {"MLPOS", "text:C, width:N, line number:N"},
    {"NEXTKEY", ""},
    {"NOSNOW", "on:L"},
    {"PCOL", ""},
    {"PROW", ""},
    {"QOUT", "[value list:*]..."},
    {"QQOUT", "[value list:*]..."},
    {"READEXIT", "[on:L]"},
    {"READINSERT", "[on:L]"},
    {"READKEY", ""},
    {"READVAR", ""},
    {"RESTSCREEN", "top:N, left:N, bottom:N, right:N, screen:C"},
    {"ROW", ""},
    {"SAVESCREEN", "[top:N], [left:N], [bottom:N], [right:N]"},
    {"SCROLL", "[top:N], [left:N], [bottom:N], [right:N], [lines:N]"},
    {"SETCANCEL", "[on:L]"},
    {"SETCOLOR", "[colour string:C]"},
    {"SETCURSOR", "[shape:N]"},
    {"SETKEY", "key code:N, [block:B]"},
    {"SETMODE", "rows:N, cols:N"},
    {"SETPOS", "row:N, col:N"},
    {"SETPRC", "row:N, col:N"},
    {"TONE", "frequency:N, [duration:N]"},
    {"UPDATED", ""},
    // the language
    {"ALTD", ""},
    {"BREAK", "[value:*]"},
    {"DOSERROR", "[code:N]"},
    {"ERRORBLOCK", "[block:B]"},
    {"ERRORLEVEL", "[exit code:N]"},
    {"EVAL", "block:B, [argument list:*]..."},
    {"FIELDBLOCK", "field name:C"},
    {"GETE", "variable:C"},
    {"GETENV", "variable:C"},
    {"IIF", "condition:L, value if true:*, value if false:*"},
    {"MEMORY", "kind:N"},
    {"MEMVARBLOCK", "variable name:C"},
    {"NETNAME", ""},
    {"OS", ""},
    {"OUTERR", "[value list:*]..."},
    {"OUTSTD", "[value list:*]..."},
    {"PCOUNT", ""},
    {"PROCLINE", "[level:N]"},
    {"PROCNAME", "[level:N]"},
    {"SET", "setting number:*, [new value:*], [additive:*]"},
    {"TYPE", "expression:C"},
    {"VALTYPE", "value:*"},
    {"VERSION", ""},
    {"WORD", "number:N"},
};

// Letters add up: "CND" gives 1 + 2 + 4 = 7. The star counts only when it stands alone; among
// other letters it is an unknown letter and throws.
unsigned bits_of(std::string_view letters) {
    // Not the same as naming all six letters, which gives 0x3F: accepts compares with kTakesAny
    // (0xFF) exactly, and that is what lets NIL into a required parameter.
    if (letters == "*") return kTakesAny;
    unsigned bits = 0;
    for (char c : letters) {
        switch (c) {
            case 'C': bits |= kTakesText; break;
            case 'N': bits |= kTakesNumber; break;
            case 'D': bits |= kTakesDate; break;
            case 'L': bits |= kTakesLogical; break;
            case 'A': bits |= kTakesArray; break;
            case 'B': bits |= kTakesBlock; break;
            default: throw std::logic_error(std::string("signature: unknown type letter ") + c);
        }
    }
    return bits;
}

// The bit for the letter of an actual value, where bits_of reads the letters of a row. A memo
// counts as text here, so rows write C for both.
unsigned bit_of(char letter) {
    switch (letter) {
        case 'C':
        case 'M': return kTakesText;
        case 'N': return kTakesNumber;
        case 'D': return kTakesDate;
        case 'L': return kTakesLogical;
        case 'A': return kTakesArray;
        case 'B': return kTakesBlock;
        // No bit, so a value of another type, NIL among them, fits only where accepts lets it
        // through before the bits are compared.
        default: return 0;
    }
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Takes one parameter off the front of the text in each round. "text:C, start:N, [count:N]" gives
// three parameters, the last optional, so required() is 2 and most() is 3.
Signature parse_row(const Row& row) {
    Signature sig;
    sig.name = row.name;
    std::string_view rest = row.params;
    while (!trimmed(rest).empty()) {
        std::size_t comma = rest.find(',');
        std::string_view part = trimmed(rest.substr(0, comma));
        // Without a comma the part was the last one, and an empty rest ends the loop.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // The dots stand outside the brackets, as in "[count:N]...", so they must come off first
        // or the closing bracket would not be found at the end.
        if (part.size() > 3 && part.substr(part.size() - 3) == "...") {
            sig.variadic = true;
            part = trimmed(part.substr(0, part.size() - 3));
        }
        Parameter p;
        if (!part.empty() && part.front() == '[' && part.back() == ']') {
            p.optional = true;
            part = part.substr(1, part.size() - 2);
        }
        // Searched after the brackets are gone, so that a "]" does not end up among the type
        // letters.
        std::size_t colon = part.rfind(':');
        if (colon == std::string_view::npos) throw std::logic_error("signature: no types in " + sig.name);
        p.name = std::string(part.substr(0, colon));
        p.types = bits_of(part.substr(colon + 1));
        sig.params.push_back(std::move(p));
    }
    return sig;
}

// The signatures in row order, with an index from name to position. Positions are kept rather than
// pointers because the vector moves its elements as it grows.
struct Table {
    std::vector<Signature> signatures;
    std::unordered_map<std::string, std::size_t> by_name;
    Table() {
        for (const Row& r : kRows) {
            // Done before the push, while the size is still the position the new signature will
            // get. If a name came twice, the index would keep the first.
            by_name.emplace(r.name, signatures.size());
            signatures.push_back(parse_row(r));
        }
    }
};

// Built on the first call, which makes it usable at any point of start-up. If a row throws, the
// table is not kept and the next call tries again.
const Table& table() {
    static const Table t;
    return t;
}

// "SUBSTR(_1, _2)" for a call of two arguments: the message shows what
// the program passed.
std::string call_model(const std::string& name, std::size_t args) {
    std::string m = name + "(";
    // At most three arguments are spelled out: a call of five to STUFF reads "STUFF(_1, _2, _3,
    // ...)".
    for (std::size_t i = 0; i < args && i < 3; ++i) m += (i ? ", _" : "_") + std::to_string(i + 1);
    if (args > 3) m += ", ...";
    return m + ")";
}

}  // namespace

// Counts up to the last parameter that is not optional, including optional ones before it.
// DBUSEAREA has its file name third after two optional ones, so it needs three arguments, and NIL
// may stand for the first two.
std::size_t Signature::required() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!params[i].optional) n = i + 1;
    return n;
}

std::size_t Signature::most() const { return variadic ? SIZE_MAX : params.size(); }

// The order of the tests matters: surplus arguments first, then parameters that take anything,
// then NIL, and only then the type bits.
bool Signature::accepts(std::size_t i, char letter) const {
    if (i >= params.size() && !variadic) return true;
    // Arguments past the end are held to the last parameter's types. back() is sound here because
    // parse_row adds a parameter whenever it sets variadic.
    const Parameter& p = i < params.size() ? params[i] : params.back();
    if (p.types == kTakesAny) return true;
    // NIL in a required parameter is refused even though an argument was given, unless the row has
    // a star there.
    if (letter == 'U') return p.optional;
    return (p.types & bit_of(letter)) != 0;
}

// The count is tested first because a left-out required argument has no value whose type could be
// looked at. Too many arguments do not fail the call.
bool Signature::fits(const Args& args) const {
    if (args.size() < required()) return false;
    const std::size_t checked = variadic ? args.size() : std::min(args.size(), params.size());
    for (std::size_t i = 0; i < checked; ++i)
        if (!accepts(i, args[i].letter())) return false;
    return true;
}

// The pointer stays good for the rest of the program, as the table is not changed after it is
// built.
const Signature* builtin_signature(std::string_view name) {
    std::string key = upper(name);
    // Only an empty pair of parentheses at the very end is cut off. A bare "()" is left alone and
    // finds nothing.
    if (key.size() > 2 && key.substr(key.size() - 2) == "()") key.resize(key.size() - 2);
    const Table& t = table();
    auto it = t.by_name.find(key);
    return it == t.by_name.end() ? nullptr : &t.signatures[it->second];
}

const std::vector<Signature>& builtin_signatures() { return table().signatures; }

// Letters come out in bit order, not in the row's order: "NC" for DBSELECTAREA sets bits 0 and 1
// and is given back as "CN". No bits give an empty string.
std::string type_letters(unsigned types) {
    if (types == kTakesAny) return "any";
    std::string s;
    // Must follow the order of TypeBits, since letter i stands for bit i.
    const char letters[] = "CNDLAB";
    for (int i = 0; i < 6; ++i)
        if (types & (1u << i)) s += letters[i];
    return s;
}

void check_builtin_arguments(Procedures& procs) {
    for (const Signature& sig : builtin_signatures()) {
        // The reference outlives this loop because it points into the static table. Each guard
        // owns the procedure it wraps.
        procs.guard(sig.name, [&sig](Procedure inner) -> Procedure {
            return [&sig, inner = std::move(inner)](Args& a) -> Value {
                if (sig.fits(a)) [[likely]]
                    return inner(a);
                // The function itself is not run. The error carries the arguments as passed,
                // surplus ones included.
                return raise_error(rt(), RunError{kExprError, "argument error", call_model(sig.name, a.size()),
                                                  {a.begin(), a.end()}});
            };
        });
    }
}

}  // namespace vk
