#pragma once

#include "engine/math/MathTypes.h"

namespace throng {

/// Scripts and recordings count pixels of a 1080x1920 portrait screen (x right, y down from
/// the top). A screen of another size shows that area whole and centred, as the game's
/// canvases lay it out ("expand"), so a point lands on the same control on any screen.
struct ReferenceScreen {
    static constexpr int WIDTH = 1080;
    static constexpr int HEIGHT = 1920;

    /// Screen pixels per reference pixel and where the reference area starts (y down).
    struct Fit {
        double scale = 1.0;
        double left = 0.0;
        double top = 0.0;
        bool identity = true;
    };
    static Fit FitTo(int width, int height)
    {
        Fit f;
        f.identity = width == WIDTH && height == HEIGHT;
        if (f.identity || width <= 0 || height <= 0) return f;
        const double sx = static_cast<double>(width) / WIDTH;
        const double sy = static_cast<double>(height) / HEIGHT;
        f.scale = sx < sy ? sx : sy;
        f.left = (width - WIDTH * f.scale) * 0.5;
        f.top = (height - HEIGHT * f.scale) * 0.5;
        return f;
    }

    /// A reference point (y down) to the engine's pixels of a width x height screen (y up).
    static engine::Vector2 ToEngine(double x, double y, int width, int height)
    {
        const Fit f = FitTo(width, height);
        if (f.identity) return {static_cast<float>(x), static_cast<float>(height - y)};
        return {static_cast<float>(f.left + x * f.scale), static_cast<float>(height - (f.top + y * f.scale))};
    }

    /// The engine's pixels (y up) back to the reference point (y down).
    static void FromEngine(engine::Vector2 p, int width, int height, double& x, double& y)
    {
        const Fit f = FitTo(width, height);
        if (f.identity) {
            x = p.x;
            y = static_cast<double>(height) - p.y;
            return;
        }
        x = (p.x - f.left) / f.scale;
        y = (height - p.y - f.top) / f.scale;
    }
};

}  // namespace throng
