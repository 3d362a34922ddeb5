#pragma once
// The pairing of a controller, which owns the logic and edits the document, with its view, the window side that
// only shows and reports. Neither may be copied; a controller owns its view or borrows it.

template <class View, class Controller> class MVCViewBase {
public:
    MVCViewBase() = default;
    MVCViewBase(const MVCViewBase&) = delete;
    MVCViewBase& operator=(const MVCViewBase&) = delete;
    virtual ~MVCViewBase() = default;

    Controller* controller = nullptr;
};

template <class Controller, class View, bool OwnsView> class MVCControllerBase;

template <class Controller, class View> class MVCControllerBase<Controller, View, false> {
public:
    MVCControllerBase() = default;
    MVCControllerBase(const MVCControllerBase&) = delete;
    MVCControllerBase& operator=(const MVCControllerBase&) = delete;
    virtual ~MVCControllerBase() = default;

    View* view = nullptr;
};

template <class Controller, class View> class MVCControllerBase<Controller, View, true> {
public:
    MVCControllerBase() = default;
    MVCControllerBase(const MVCControllerBase&) = delete;
    MVCControllerBase& operator=(const MVCControllerBase&) = delete;
    ~MVCControllerBase() { delete view; }

    View* view = nullptr;
};

// Connects a pair: each knows the other.
template <class Controller, class View> void ConnectMVC(Controller& controller, View& view) {
    controller.view = &view;
    view.controller = &controller;
}
