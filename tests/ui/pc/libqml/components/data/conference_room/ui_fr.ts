<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QML::ConferenceRoomAppWindow</name>
    <message><source>Room</source><translation>Salle</translation></message>
    <message><source>My Room</source><translation>Mein Raum</translation></message>
    <message><source>Access code</source><translation>Code d&apos;accès</translation></message>
</context>
</TS>
