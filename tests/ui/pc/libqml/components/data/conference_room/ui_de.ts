<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QML::ConferenceRoomAppWindow</name>
    <message><source>My Room</source><translation>Mein Raum</translation></message>
    <message><source>PIN</source><translation>PIN</translation></message>
    <message><source>Conference ID</source><translation>Konferenz-ID</translation></message>
</context>
</TS>
