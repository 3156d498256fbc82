// The scripted changes of one scene on the display $DISPLAY names: the
// scene's window and the change marker, each change's number (from first
// on) and time printed as "change MS N" once the server has drawn it.
//   clock   a clock's text ticking every second
//   window  a window moving 20 times a second
//   scroll  text scrolling by a line 10 times a second
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace SharePace {

class ScenePainter {
public:
    ScenePainter(const QString& scene, int first);
    ~ScenePainter();

    // Paints until the process is ended; 2 for an unknown scene.
    int run();

private:
    struct Scene;
    std::unique_ptr<Scene> m_Scene;
    int m_First;
};

}  // namespace SharePace
