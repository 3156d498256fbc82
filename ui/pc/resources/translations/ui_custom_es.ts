<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>EulaPage</name>
    <message>
        <source>EULA</source>
        <translation>PONDREL END USER LICENSE AGREEMENT

Please read this agreement carefully before you use Pondrel. By pressing &quot;I Agree&quot; you accept its terms. If you do not accept them, press &quot;Cancel&quot; and do not use the program.

1. Licence. You may install and use Pondrel on the computers you use, for your own communications and those of your organisation.

2. Restrictions. You may not sell, rent or lend the program, nor remove its notices of rights. The libraries it ships keep their own licences, which are listed in its About window and take precedence over this agreement for those libraries.

3. Your data. Pondrel keeps your settings, history and messages on your computer and sends them only to the communication services you sign in to. A password is stored only when you ask the program to remember it.

4. Services. The program connects to services run by your organisation or by others. Their availability, their terms and the data they keep are governed by their operators, not by this agreement.

5. No warranty. The program is provided &quot;as is&quot;, without warranty of any kind, to the extent the law allows. It is not meant for calls to emergency services; do not rely on it for them.

6. Limitation of liability. To the extent the law allows, the authors are not liable for any damage that arises from using or not being able to use the program.

7. End. This agreement ends when you stop using the program and remove it. Sections 5 and 6 survive its end.

8. Law. This agreement is governed by the law of the place where you obtained the program, unless the law requires otherwise.

By pressing &quot;I Agree&quot; a second time you confirm that you have read this agreement to its end and accept it.</translation>
    </message>
</context>
</TS>
