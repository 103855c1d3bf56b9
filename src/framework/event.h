#pragma once
// A control's or window's event: one handler at most, connected by the owner after the control's
// properties are set, so that setting initial contents raises nothing.

#include <functional>
#include <utility>

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Connects 'handler'; a later connect replaces it.
    void connect(Handler handler) { m_handler = std::move(handler); }
    void disconnect() { m_handler = nullptr; }
    bool isConnected() const { return static_cast<bool>(m_handler); }

    // Raises the event; nothing happens while no handler is connected.
    void operator()(Args... args) const
    {
        if (m_handler)
            m_handler(args...);
    }

private:
    Handler m_handler;
};

// An event whose handler answers True when it has dealt with it (a key handler, say); False
// while no handler is connected.
template <class... Args>
class BoolEvent {
public:
    using Handler = std::function<bool(Args...)>;

    void connect(Handler handler) { m_handler = std::move(handler); }
    bool isConnected() const { return static_cast<bool>(m_handler); }
    bool operator()(Args... args) const { return m_handler ? m_handler(args...) : false; }

private:
    Handler m_handler;
};
