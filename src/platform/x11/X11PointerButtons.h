#pragma once

#include "platform/PointerButtons.h"

#include <cstdint>
#include <memory>

struct xcb_connection_t;

// The core pointer's state (QueryPointer on the root) over Qt's own X connection: button 1 is the primary
// button after the server's button mapping, so a left-handed mapping is followed.
class X11PointerButtons final : public PointerButtons
{
public:
    // Nothing when Qt does not run on X11.
    static std::unique_ptr<X11PointerButtons> open();

    std::optional<bool> isPrimaryButtonDown() override;

private:
    X11PointerButtons(xcb_connection_t* connection, std::uint32_t root);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
};
