// Argument checks and failure reports shared by the host entry points.
#include "host/entry_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/text_trim.h"
#include "host/argument_readers.h"
#include "host/host_values.h"

namespace tovalix::host {

void require_args(int nrhs, int least, const char* usage) {
    if (nrhs < least) throw HostMessage{usage};
}

namespace {

// An argument as the user would recognise it in a message: characters
// quoted, sym values and numbers as their text, cells in braces; long texts
// are cut, so that a huge argument does not become a huge message.
std::string argument_display(const qvArray* a) {
    constexpr std::size_t kMostShown = 60;
    std::string text;
    if (a == nullptr) {
        text = "nothing";
    } else if (qvIsChar(a)) {
        text = "'" + qvarr_to_string(a) + "'";
    } else if (qvIsCell(a)) {
        try {
            text = list_argument_text(a, qvarr_to_string);
        } catch (const HostMessage&) {
            text = "a cell";
        }
    } else {
        text = qvarr_to_string(a);
        if (text.empty()) text = "a value of another kind";
    }
    if (text.size() > kMostShown) text = text.substr(0, kMostShown) + "...";
    return text;
}

}  // namespace

void refuse_argument(const char* command, int index, const qvArray* a, const char* usage) {
    std::string message = std::string(command) + ": argument " + std::to_string(index + 1) + " (" +
                          argument_display(a) + ") is not understood";
    // The usage texts start with the command's name; it is said once.
    std::string rest = usage;
    const std::string prefix = std::string(command) + ": ";
    if (rest.compare(0, prefix.size(), prefix) == 0) rest.erase(0, prefix.size());
    if (!rest.empty()) message += "; " + rest;
    throw HostMessage{message};
}

namespace {

// The first refused character the value holds (base/text_trim.h); cells are
// searched through without recursion (a cell may nest as deep as the host
// lets it).
tovalix::RefusedCharacter refused_character_in(const qvArray* a) {
    std::vector<const qvArray*> pending{a};
    while (!pending.empty()) {
        const qvArray* v = pending.back();
        pending.pop_back();
        if (v == nullptr) continue;
        tovalix::RefusedCharacter found;
        if (qvIsCell(v)) {
            const std::size_t count = qvGetNumberOfElements(v);
            for (std::size_t i = 0; i < count; ++i) pending.push_back(qvGetCellRO(v, i));
        } else if (const char* chars = qvGetCharsRO(v)) {
            found = tovalix::first_refused_character(std::string_view(chars, qvGetNumberOfElements(v)));
        } else if (const SymExpr* sym = qvarr_to_sym(v)) {
            found = tovalix::first_refused_character(*sym);
        }
        if (found) return found;
    }
    return {};
}

[[noreturn]] void refuse_character(const char* command, int index, const tovalix::RefusedCharacter& c) {
    throw HostMessage{std::string(command) + ": argument " + std::to_string(index + 1) + " holds " +
                      tovalix::refused_character_name(c)};
}

}  // namespace

void refuse_control_characters(const char* command, int nrhs, const qvArray** prhs) {
    for (int i = 0; i < nrhs && prhs != nullptr; ++i) {
        const tovalix::RefusedCharacter c = refused_character_in(prhs[i]);
        if (c) refuse_character(command, i, c);
    }
}

std::string file_name_arg(const char* command, int index, const qvArray* a) {
    std::string name = qvarr_to_string(a);
    const tovalix::RefusedCharacter c = tovalix::first_refused_character(name, tovalix::TextLayout::none);
    if (c) refuse_character(command, index, c);
    return name;
}

void require_at_most(const char* command, int nrhs, int most, const qvArray** prhs, const char* usage) {
    if (nrhs > most) refuse_argument(command, most, prhs[most], usage);
}

std::string expression_arg(const qvArray* a) {
    bool ok = false;
    std::string text = sym_argument_to_text(a, ok);
    if (!ok) throw DeclineCall{};
    return text;
}

void set_result(qvArray** plhs, qvArray* value) {
    // A result the host could not make must not pass for an answer.
    if (value == nullptr) throw Error(ErrorCode::kInternalError, "the host could not create the result value");
    if (plhs != nullptr) {
        plhs[0] = value;
    } else {
        qvDestroyArray(value);
    }
}

namespace {

// Library messages of internal failures may start with the name of the routine
// that raised them ("karatsuba_multiply: exponent overflow"); such names mean
// nothing to a user, who is told which command failed instead.
std::string without_routine_name(const std::string& message) {
    std::size_t i = 0;
    bool underscore = false;
    while (i < message.size() && ((message[i] >= 'a' && message[i] <= 'z') ||
                                  (message[i] >= '0' && message[i] <= '9') || message[i] == '_')) {
        underscore = underscore || message[i] == '_';
        ++i;
    }
    if (underscore && i > 0 && message.compare(i, 2, ": ") == 0) return message.substr(i + 2);
    return message;
}

}  // namespace

void report_warning(const char* command, const std::string& text) noexcept {
    if (text.empty()) return;
    std::fprintf(stderr, "Warning: %s: %s\n", command, printable_message(text).c_str());
    std::fflush(stderr);
}

void report_failure(const char* command, const std::exception* cause) noexcept {
    // Composing the message may itself run out of memory: fall back to fixed texts.
    try {
        std::string message = command;
        message += ": ";
        if (cause == nullptr) {
            message += "internal error";
        } else if (dynamic_cast<const std::bad_alloc*>(cause) != nullptr) {
            message += "out of memory";
        } else {
            message += without_routine_name(cause->what());
        }
        qvErrMsgTxt(printable_message(message).c_str());
    } catch (...) {
        qvErrMsgTxt("out of memory");
    }
}

}  // namespace tovalix::host
