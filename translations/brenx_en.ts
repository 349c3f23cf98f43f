<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs">
<context>
    <name>platform</name>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>The folder %1 could not be made.</translation>
    </message>
    <message>
        <source>The autostart entry %1 could not be written: %2</source>
        <translation>The autostart entry %1 could not be written: %2</translation>
    </message>
    <message>
        <source>The autostart entry %1 could not be removed: %2</source>
        <translation>The autostart entry %1 could not be removed: %2</translation>
    </message>
    <message>
        <source>The logon task could not be registered: </source>
        <translation>The logon task could not be registered: </translation>
    </message>
    <message>
        <source>The user&apos;s security identifier could not be read.</source>
        <translation>The user&apos;s security identifier could not be read.</translation>
    </message>
    <message>
        <source>The logon task could not be removed: </source>
        <translation>The logon task could not be removed: </translation>
    </message>
    <message>
        <source>%1 did not start within %2 s</source>
        <translation>%1 did not start within %2 s</translation>
    </message>
    <message>
        <source>%1 stopped while starting: %2</source>
        <translation>%1 stopped while starting: %2</translation>
    </message>
    <message>
        <source>%1 was removed while starting</source>
        <translation>%1 was removed while starting</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot name a network interface</source>
        <translation>&quot;%1&quot; cannot name a network interface</translation>
    </message>
    <message>
        <source>stopping %1 failed: %2</source>
        <translation>stopping %1 failed: %2</translation>
    </message>
    <message>
        <source>its network interface has gone</source>
        <translation>its network interface has gone</translation>
    </message>
    <message>
        <source>%1 was still there after %2 s</source>
        <translation>%1 was still there after %2 s</translation>
    </message>
    <message>
        <source>pkexec is not installed: install the package pkexec (polkit)</source>
        <translation>pkexec is not installed: install the package pkexec (polkit)</translation>
    </message>
    <message>
        <source>the tunnel helper %1 is not installed: install %2 (scripts/run.sh does)</source>
        <translation>the tunnel helper %1 is not installed: install %2 (scripts/run.sh does)</translation>
    </message>
    <message>
        <source>the polkit policy %1 is not installed: install %2 (scripts/run.sh does)</source>
        <translation>the polkit policy %1 is not installed: install %2 (scripts/run.sh does)</translation>
    </message>
    <message>
        <source>no polkit authentication agent runs in this session to ask for the password</source>
        <translation>no polkit authentication agent runs in this session to ask for the password</translation>
    </message>
    <message>
        <source>polkit does not answer: its service (the package polkitd) is not installed or not running</source>
        <translation>polkit does not answer: its service (the package polkitd) is not installed or not running</translation>
    </message>
    <message>
        <source>the authorisation dialog was closed without a password</source>
        <translation>the authorisation dialog was closed without a password</translation>
    </message>
    <message>
        <source>not authorised to start or stop tunnels (wrong password, or no polkit authentication agent runs in this session)</source>
        <translation>not authorised to start or stop tunnels (wrong password, or no polkit authentication agent runs in this session)</translation>
    </message>
    <message>
        <source>the tunnel helper ended with exit status %1</source>
        <translation>the tunnel helper ended with exit status %1</translation>
    </message>
    <message>
        <source>%1 stopped while starting</source>
        <translation>%1 stopped while starting</translation>
    </message>
    <message>
        <source>%1 did not take the stop within %2 s</source>
        <translation>%1 did not take the stop within %2 s</translation>
    </message>
</context>
<context>
    <name>texts</name>
    <message>
        <source>it is not a regular file (a pipe, a device or a socket)</source>
        <translation>it is not a regular file (a pipe, a device or a socket)</translation>
    </message>
    <message>
        <source>it is larger than %1 KiB, the most a tunnel&apos;s configuration may hold</source>
        <translation>it is larger than %1 KiB, the most a tunnel&apos;s configuration may hold</translation>
    </message>
    <message>
        <source>the address</source>
        <translation>the address</translation>
    </message>
    <message>
        <source>the answer is larger than %1 bytes</source>
        <translation>the answer is larger than %1 bytes</translation>
    </message>
    <message>
        <source>only https addresses are accepted</source>
        <translation>only https addresses are accepted</translation>
    </message>
    <message>
        <source>no progress for %1 seconds</source>
        <translation>no progress for %1 seconds</translation>
    </message>
    <message>
        <source>no complete answer within %1 seconds</source>
        <translation>no complete answer within %1 seconds</translation>
    </message>
    <message>
        <source>HTTP status %1</source>
        <translation>HTTP status %1</translation>
    </message>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Nelze spustit VPN: </source>
        <translation>Cannot start VPN: </translation>
    </message>
    <message>
        <source>Chyba při vypínání VPN %1: </source>
        <translation>Error stopping VPN %1: </translation>
    </message>
    <message>
        <source>Konfigurační soubor není validní.</source>
        <translation>The configuration file is not valid.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be a tunnel&apos;s name (%2). Rename the file %3.</source>
        <translation>&quot;%1&quot; cannot be a tunnel&apos;s name (%2). Rename the file %3.</translation>
    </message>
    <message>
        <source>The configuration file %1 cannot be read: %2.</source>
        <translation>The configuration file %1 cannot be read: %2.</translation>
    </message>
    <message>
        <source>Your VPN tunnel %1 is running, and only one of your tunnels can run at a time. Stop it and start this one?</source>
        <translation>Your VPN tunnel %1 is running, and only one of your tunnels can run at a time. Stop it and start this one?</translation>
    </message>
    <message>
        <source>starting…</source>
        <translation>starting…</translation>
    </message>
    <message>
        <source>Confirm deletion</source>
        <translation>Confirm deletion</translation>
    </message>
    <message>
        <source>Do you really want to delete the file? %1?</source>
        <translation>Do you really want to delete the file? %1?</translation>
    </message>
    <message>
        <source>Failed to delete file: </source>
        <translation>Failed to delete file: </translation>
    </message>
    <message>
        <source>Soubor %1 nebyl smazán.</source>
        <translation>The file %1 was not deleted.</translation>
    </message>
    <message>
        <source>Download Config</source>
        <translation>Download Config</translation>
    </message>
    <message>
        <source>Name VPN:</source>
        <translation>Name VPN:</translation>
    </message>
    <message>
        <source>URL token:</source>
        <translation>URL token:</translation>
    </message>
    <message>
        <source>Name VPN</source>
        <translation>Name VPN</translation>
    </message>
    <message>
        <source>URL token</source>
        <translation>URL token</translation>
    </message>
    <message>
        <source>Download config</source>
        <translation>Download config</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Name VPN musí obsahovat maximálně 12 znaků bez mezer a speciálních znaků.</source>
        <translation>Name VPN must have at most 12 characters, without spaces or special characters.</translation>
    </message>
    <message>
        <source>URL token je prázdný!</source>
        <translation>URL token is empty!</translation>
    </message>
    <message>
        <source>Přepsat soubor</source>
        <translation>Overwrite file</translation>
    </message>
    <message>
        <source>Soubor již existuje. Přejete si ho přepsat?</source>
        <translation>The file already exists. Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>Stahování bylo zrušeno uživatelem.</source>
        <translation>The download was cancelled by the user.</translation>
    </message>
    <message>
        <source>Chyba stahování: </source>
        <translation>Download error: </translation>
    </message>
    <message>
        <source>Chyba při ukládání souboru: </source>
        <translation>Error saving the file: </translation>
    </message>
    <message>
        <source>Soubor byl uložen: </source>
        <translation>File saved: </translation>
    </message>
    <message>
        <source>odpověď není konfigurace, kterou lze použít (%1)</source>
        <translation>the answer is not a configuration that can be used (%1)</translation>
    </message>
    <message>
        <source>Import from file…</source>
        <translation>Import from file…</translation>
    </message>
    <message>
        <source>Import configuration</source>
        <translation>Import configuration</translation>
    </message>
    <message>
        <source>WireGuard configurations (*.conf);;All files (*)</source>
        <translation>WireGuard configurations (*.conf);;All files (*)</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>it is not a configuration this program can use (%1)</source>
        <translation>it is not a configuration this program can use (%1)</translation>
    </message>
    <message>
        <source>The tunnel&apos;s name for %1 (1 to %2 letters A-Z or digits; not a device name such as CON):</source>
        <translation>The tunnel&apos;s name for %1 (1 to %2 letters A-Z or digits; not a device name such as CON):</translation>
    </message>
    <message>
        <source>The configuration %1 exists. Replace it with %2?</source>
        <translation>The configuration %1 exists. Replace it with %2?</translation>
    </message>
    <message>
        <source>the tunnel %1 runs from the file it would replace; switch it off first</source>
        <translation>the tunnel %1 runs from the file it would replace; switch it off first</translation>
    </message>
    <message>
        <source>Not imported:</source>
        <translation>Not imported:</translation>
    </message>
    <message>
        <source>%1 v%2</source>
        <translation>%1 v%2</translation>
    </message>
    <message>
        <source>%1 v %2</source>
        <translation>%1 v %2</translation>
    </message>
    <message>
        <source>Norvessa</source>
        <translation>Norvessa</translation>
    </message>
    <message>
        <source>VPN LIST:     </source>
        <translation>VPN LIST:     </translation>
    </message>
    <message>
        <source>VPN list</source>
        <translation>VPN list</translation>
    </message>
    <message>
        <source>New VPN</source>
        <translation>New VPN</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Delete %1</source>
        <translation>Delete %1</translation>
    </message>
    <message>
        <source>Double-click to open the website</source>
        <translation>Double-click to open the website</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Kontakt</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Adresa: </source>
        <translation>Address: </translation>
    </message>
    <message>
        <source>IČ: </source>
        <translation>Company ID: </translation>
    </message>
    <message>
        <source>DIČ: </source>
        <translation>VAT ID: </translation>
    </message>
    <message>
        <source>E-mail: </source>
        <translation>E-mail: </translation>
    </message>
    <message>
        <source>Web: </source>
        <translation>Web: </translation>
    </message>
    <message>
        <source>You really want to close the app and end the active VPN?</source>
        <translation>You really want to close the app and end the active VPN?</translation>
    </message>
    <message>
        <source>Show window</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>%1: no tunnel runs</source>
        <translation>%1: no tunnel runs</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>Reconnect the last tunnel at start</source>
        <translation>Reconnect the last tunnel at start</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>The option could not be saved: </source>
        <translation>The option could not be saved: </translation>
    </message>
    <message>
        <source>%1: the server does not answer</source>
        <translation>%1: the server does not answer</translation>
    </message>
    <message>
        <source>%1: the server answers again</source>
        <translation>%1: the server answers again</translation>
    </message>
    <message>
        <source>%1 stopped: %2</source>
        <translation>%1 stopped: %2</translation>
    </message>
    <message>
        <source>No polkit authentication agent runs yet, so %1 could not be reconnected</source>
        <translation>No polkit authentication agent runs yet, so %1 could not be reconnected</translation>
    </message>
    <message>
        <source>stopped: </source>
        <translation>stopped: </translation>
    </message>
    <message>
        <source>%1 cannot create its data folder %2: %3</source>
        <translation>%1 cannot create its data folder %2: %3</translation>
    </message>
    <message>
        <source>%1 needs administrator rights to switch tunnels, and it was started again without them.</source>
        <translation>%1 needs administrator rights to switch tunnels, and it was started again without them.</translation>
    </message>
    <message>
        <source>Stopping the VPN tunnel</source>
        <translation>Stopping the VPN tunnel</translation>
    </message>
    <message>
        <source>no handshake yet</source>
        <translation>no handshake yet</translation>
    </message>
    <message>
        <source>handshake %1 s ago</source>
        <translation>handshake %1 s ago</translation>
    </message>
    <message>
        <source>handshake %1 min ago</source>
        <translation>handshake %1 min ago</translation>
    </message>
    <message>
        <source>status unknown</source>
        <translation>status unknown</translation>
    </message>
    <message>
        <source>the server does not answer</source>
        <translation>the server does not answer</translation>
    </message>
    <message>
        <source>the request did not finish</source>
        <translation>the request did not finish</translation>
    </message>
    <message>
        <source>Show all…</source>
        <translation>Show all…</translation>
    </message>
    <message>
        <source>stopping… up to %1 s (switch on to cancel)</source>
        <translation>stopping… up to %1 s (switch on to cancel)</translation>
    </message>
    <message>
        <source>tunel se po %1 s stále spouští a zůstává zapnutý; vypněte ho, až poběží.</source>
        <translation>the tunnel is still starting after %1 s and stays on; turn it off once it runs.</translation>
    </message>
</context>
</TS>
