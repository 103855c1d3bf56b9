// Window1 solver methods: the three actions, compile errors, Newton (being written).
#include "solver/window1.h"

Window1ScriptEngine::Window1ScriptEngine(Window1* owner) : m_owner(owner) {}

Window1* Window1ScriptEngine::ownerWindow() const { return static_cast<Window1*>(m_owner.data()); }
