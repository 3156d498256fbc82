// libvncclient's viewer of the VNC server at 127.0.0.1:port: prints
// "joined" once connected and "frame MS N" whenever an update leaves its
// frame buffer showing a change marker N higher than before; ends when the
// server goes or its standard input closes.
#pragma once

namespace SharePace {

int runVncViewer(int port);

}  // namespace SharePace
