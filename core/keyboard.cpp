#include "core/keyboard.h"

#include <algorithm>
#include <cctype>

#include "core/runtime.h"
#include "terminal/termination.h"

namespace vk {

KeyEvent Keyboard::take(const KeyEvent& k) {
    if (watch_ && !k.literal) watch_(k.code);
    last_ = k;
    return k;
}

bool Keyboard::usable(const KeyEvent& k, bool literal_controls) {
    if (k.unmappable) {
        if (rt_.settings().on(Setting::Bell)) rt_.terminal().bell();
        return false;
    }
    return !(k.literal && k.code < 32 && !literal_controls);
}

std::optional<int> Keyboard::take_queued(bool literal_controls) {
    throw_if_terminating();
    // The screen is shown when the program is about to wait; not while it
    // works through queued keys, so a stuffed text (a pasted block, a whole
    // file) is typed at the speed of the program, not of the terminal.
    while (!queue_.empty()) {
        KeyEvent k = queue_.front();
        queue_.pop_front();
        if (usable(k, literal_controls)) return take(k).code;
    }
    rt_.present();
    return std::nullopt;
}

std::optional<KeyEvent> Keyboard::read_terminal(double timeout, bool literal_controls) {
    Clock& clock = rt_.clock();
    double deadline = clock.seconds() + timeout;
    for (;;) {
        double left = timeout < 0 ? -1 : std::max(0.0, deadline - clock.seconds());
        throw_if_terminating();
        if (watch_) watch_(0);
        std::optional<KeyEvent> k = rt_.terminal().read_key(left);
        throw_if_terminating();
        if (!k) return std::nullopt;
        if (usable(*k, literal_controls)) return take(typed_by(*k));
        if (timeout >= 0 && clock.seconds() >= deadline) return std::nullopt;
    }
}

int Keyboard::inkey_wait(bool literal_controls) {
    if (auto queued = take_queued(literal_controls)) return *queued;
    for (;;) {
        if (auto k = read_terminal(-1, literal_controls)) return k->code;
    }
}

int Keyboard::inkey_timed(double seconds) {
    if (!(seconds > 0)) return inkey_wait();  // and NaN, which has no length
    if (auto queued = take_queued(false)) return *queued;
    Clock& clock = rt_.clock();
    double deadline = clock.seconds() + seconds;
    for (;;) {
        double left = deadline - clock.seconds();
        if (left <= 0) return 0;
        // A look at a time, however long the wait: the terminal gets a
        // wait it can count in milliseconds.
        if (auto k = read_terminal(std::min(left, 60.0), false)) return k->code;
    }
}

int Keyboard::inkey_now() {
    if (auto queued = take_queued(false)) return *queued;
    // A short look at the terminal: polling loops then cost no CPU to speak of.
    if (auto k = read_terminal(0.01, false)) return k->code;
    return 0;
}

int Keyboard::nextkey() {
    if (!queue_.empty()) return queue_.front().code;
    for (;;) {
        throw_if_terminating();
        std::optional<KeyEvent> k = rt_.terminal().read_key(0);
        if (!k) return 0;
        if (k->unmappable) {
            usable(*k, false);  // rings the bell; nothing waits
            continue;
        }
        KeyEvent first = typed_by(*k);  // the queue was empty: the text's rest is all it holds
        queue_.push_front(first);
        return first.code;
    }
}

KeyEvent Keyboard::typed_by(const KeyEvent& k) {
    auto it = k.literal ? function_texts_.end() : function_texts_.find(k.code);
    if (it == function_texts_.end()) return k;
    const std::string& text = it->second;
    for (std::size_t i = text.size(); i-- > 1;)
        queue_.push_front(KeyEvent{text[i] == ';' ? key::Enter : static_cast<unsigned char>(text[i]), false});
    return KeyEvent{text[0] == ';' ? key::Enter : static_cast<unsigned char>(text[0]), false};
}

bool Keyboard::set_function(int n, std::string_view text) {
    int code = n == 1 ? key::F1 : n >= 2 && n <= 10 ? -(n - 1)
             : n >= 11 && n <= 20 ? key::shift_f(n - 10)
             : n >= 21 && n <= 30 ? key::ctrl_f(n - 20)
             : n >= 31 && n <= 40 ? key::alt_f(n - 30) : 0;
    if (code == 0) return false;
    if (text.empty()) function_texts_.erase(code);
    else function_texts_[code] = std::string(text);
    return true;
}

void Keyboard::keyboard(std::string_view text) {
    // Stuffed text is not held to the type-ahead size: a pasted block or a
    // whole file must arrive whole. Keys typed ahead at the terminal are
    // pending keys too.
    queue_.clear();
    rt_.terminal().discard_typeahead();
    for (unsigned char c : text) queue_.push_back(KeyEvent{c == ';' ? 13 : c, false});
}

void Keyboard::type_text(std::string_view text) {
    queue_.clear();
    rt_.terminal().discard_typeahead();
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            queue_.push_back(KeyEvent{key::Enter});
        } else if (c == '\t') {
            queue_.push_back(KeyEvent{key::Tab});
        } else if (c != 0 && c != 26) {
            // NUL is no key, and byte 26 would end the text where a memo
            // field stores it: neither is typed.
            queue_.push_back(KeyEvent{c, false, true});
        }
    }
}

void Keyboard::set_typeahead(int n) {
    capacity_ = n < 0 ? 0 : n;
    queue_.clear();
    rt_.terminal().discard_typeahead();
}

void Keyboard::set_key(int code, std::string_view procedure, Value block) {
    if (procedure.empty())
        hot_keys_.erase(code);
    else
        hot_keys_[code] = HotKey{std::string(procedure), std::move(block)};
}

std::optional<std::string> Keyboard::binding(int code) const {
    auto it = hot_keys_.find(code);
    if (it == hot_keys_.end()) return std::nullopt;
    return it->second.procedure;
}

Value Keyboard::bound_block(int code) const {
    auto it = hot_keys_.find(code);
    return it == hot_keys_.end() ? Value() : it->second.block;
}

int Keyboard::wait_honouring_hot_keys(std::string_view waiting, int line, std::string_view variable,
                                       bool literal_controls) {
    for (;;) {
        int k = inkey_wait(literal_controls);
        if (last_.literal) return k;
        std::optional<std::string> proc = binding(k);  // a copy: the procedure may rebind the key
        if (!proc) return k;
        if (const Procedure* p = rt_.procs().find(*proc)) {
            Procedure call = *p;
            Args args{Value(std::string(waiting)), Value(line), Value(std::string(variable))};
            call(args);
        }
    }
}

}  // namespace vk
