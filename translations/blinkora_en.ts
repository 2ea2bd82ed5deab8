<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>BusService</name>
    <message>
        <source>sběrnice sezení je zpět, Blinkora na ní opět přijímá příkazy</source>
        <translation>the session bus is back; Blinkora takes commands on it again</translation>
    </message>
    <message>
        <source>sběrnice sezení je zpět, ale název cz.blinkora.Blinkora na ní drží jiný program</source>
        <translation>the session bus is back, but another program holds the name cz.blinkora.Blinkora on it</translation>
    </message>
    <message>
        <source>název cz.blinkora.Blinkora na sběrnici sezení drží jiný program; příkazy ze skriptů dostane on</source>
        <translation>another program holds the name cz.blinkora.Blinkora on the session bus; commands from scripts go to it</translation>
    </message>
    <message>
        <source>není spojení se sběrnicí sezení; příkazy ze skriptů začne přijímat, jakmile sběrnice poběží</source>
        <translation>no connection to the session bus; commands from scripts will be taken as soon as the bus runs</translation>
    </message>
    <message>
        <source>není žádná sběrnice sezení (DBUS_SESSION_BUS_ADDRESS): příkazy ze skriptů nepřijme</source>
        <translation>there is no session bus (DBUS_SESSION_BUS_ADDRESS): no commands from scripts will be taken</translation>
    </message>
    <message>
        <source>spojení se sběrnicí sezení se ztratilo; příkazy ze skriptů přijdou, až se obnoví</source>
        <translation>the connection to the session bus was lost; commands from scripts will come once it is back</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>Neznámý režim „%1“; režimy jsou %2</source>
        <translation>Unknown mode “%1”; the modes are %2</translation>
    </message>
    <message>
        <source>Plugin číslo %1 není načten</source>
        <translation>Plug-in number %1 is not loaded</translation>
    </message>
    <message>
        <source>Režim nemá podmínky</source>
        <translation>The mode has no conditions</translation>
    </message>
    <message>
        <source>Sestava je prázdná</source>
        <translation>The sequence is empty</translation>
    </message>
    <message>
        <source>Blinkora se právě ukončuje</source>
        <translation>Blinkora is shutting down</translation>
    </message>
    <message>
        <source>Stav obsahuje znak NUL; ten žádnou diodu nepopisuje.</source>
        <translation>The state holds a NUL character, which describes no LED.</translation>
    </message>
    <message>
        <source>Chybí „%1“.</source>
        <translation>“%1” is missing.</translation>
    </message>
    <message>
        <source>„%1“ musí být text.</source>
        <translation>“%1” must be a string.</translation>
    </message>
    <message>
        <source>„%1“ musí být pole textů.</source>
        <translation>“%1” must be an array of strings.</translation>
    </message>
    <message>
        <source>Neznámý režim „%1“; režimy s podmínkami jsou %2</source>
        <translation>Unknown mode “%1”; the modes with conditions are %2</translation>
    </message>
    <message>
        <source>„%1“ není písmeno palety: paleta má písmena A až Z.</source>
        <translation>“%1” is no palette letter: the palette has the letters A to Z.</translation>
    </message>
    <message>
        <source>„%1“ není barva: barva se píše #rrggbb, například #ff8000.</source>
        <translation>“%1” is no colour: a colour is written #rrggbb, for example #ff8000.</translation>
    </message>
    <message>
        <source>Řádek %1: %2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message>
        <source>Plugin „%1“ není načten; pluginy jsou %2</source>
        <translation>Plug-in “%1” is not loaded; the plug-ins are %2</translation>
    </message>
    <message>
        <source>Plugin „%1“ už je dalším výstupem; výstupy nastavte spolu (SetOutputs)</source>
        <translation>Plug-in “%1” is already a further output; set the outputs together (SetOutputs)</translation>
    </message>
    <message>
        <source>Výstup musí být aspoň jeden.</source>
        <translation>There must be at least one output.</translation>
    </message>
    <message>
        <source>Rozsah LED „%1“ není od-do, LEDky počítané od 1 (151-300)</source>
        <translation>The LED range “%1” is not from-to, LEDs counted from 1 (151-300)</translation>
    </message>
    <message>
        <source>Plugin „%1“ je mezi výstupy dvakrát</source>
        <translation>Plug-in “%1” is among the outputs twice</translation>
    </message>
    <message>
        <source>Není načten žádný plugin</source>
        <translation>No plug-in is loaded</translation>
    </message>
    <message>
        <source>Plugin %1 nemá nastavení jako text; nastavte ho v jeho okně (Nastavit)</source>
        <translation>Plug-in %1 has no settings as text; set it up in its window (Set up)</translation>
    </message>
    <message>
        <source>Plugin %1 právě nepřijímá nastavení (dosud nepřevzal stavy nebo má otevřené okno)</source>
        <translation>Plug-in %1 takes no settings now (it has not yet taken its states, or its window is open)</translation>
    </message>
    <message>
        <source>Nastavení je jeden řádek klíč=hodnota</source>
        <translation>A setting is one line key=value</translation>
    </message>
    <message>
        <source>Jas je celé číslo od 0 do 100 (%), ne „%1“</source>
        <translation>The brightness is a whole number from 0 to 100 (%), not “%1”</translation>
    </message>
    <message>
        <source>Gama je číslo od 1,0 do 3,0, ne „%1“</source>
        <translation>The gamma is a number from 1.0 to 3.0, not “%1”</translation>
    </message>
    <message>
        <source>Počet LEDek je celé číslo od 0 do %1, ne „%2“</source>
        <translation>The LED count is a whole number from 0 to %1, not “%2”</translation>
    </message>
    <message>
        <source>Stav má víc než %1 LEDek.</source>
        <translation>The state has more than %1 LEDs.</translation>
    </message>
    <message>
        <source>Sestava neběží; interval platí jen pro běžící sestavu</source>
        <translation>No light show is running; the interval is for a running light show</translation>
    </message>
    <message>
        <source>Z místní sítě je 1 nebo 0, ne „%1“</source>
        <translation>From the local network is 1 or 0, not “%1”</translation>
    </message>
    <message>
        <source>Schéma „%1“ není mezi schématy</source>
        <translation>Scheme “%1” is not among the schemes</translation>
    </message>
    <message>
        <source>Seznam barev má víc než %1 položek.</source>
        <translation>The colour list has more than %1 entries.</translation>
    </message>
    <message>
        <source>Barva %1 seznamu „%2“ není barva: píše se #rrggbb (#ff8000) nebo jako v Settings.ini (clLime, $000080FF).</source>
        <translation>Colour %1 of the list “%2” is no colour: it is written #rrggbb (#ff8000) or as in Settings.ini (clLime, $000080FF).</translation>
    </message>
    <message>
        <source>Zpoždění je celé číslo od 0 do %1 ms, ne „%2“</source>
        <translation>The delay is a whole number from 0 to %1 ms, not “%2”</translation>
    </message>
    <message>
        <source>MQTT: chybí počítač brokera (Host)</source>
        <translation>MQTT: the broker&apos;s host is missing (Host)</translation>
    </message>
    <message>
        <source>MQTT: „%1“ není jméno ani adresa počítače</source>
        <translation>MQTT: “%1” is no host name or address</translation>
    </message>
    <message>
        <source>MQTT: port je číslo od 1 do 65535, ne %1</source>
        <translation>MQTT: the port is a number from 1 to 65535, not %1</translation>
    </message>
    <message>
        <source>MQTT: soubor certifikační autority „%1“ nelze číst</source>
        <translation>MQTT: the certificate authority file “%1” cannot be read</translation>
    </message>
    <message>
        <source>MQTT: řádek „%1“ není KLÍČ=HODNOTA</source>
        <translation>MQTT: the line “%1” is not KEY=VALUE</translation>
    </message>
    <message>
        <source>MQTT: %1 je 1 nebo 0, ne „%2“</source>
        <translation>MQTT: %1 is 1 or 0, not “%2”</translation>
    </message>
    <message>
        <source>MQTT: port je číslo od 1 do 65535, ne „%1“</source>
        <translation>MQTT: the port is a number from 1 to 65535, not “%1”</translation>
    </message>
    <message>
        <source>MQTT: neznámé nastavení „%1“; nastavení jsou %2</source>
        <translation>MQTT: no setting “%1”; the settings are %2</translation>
    </message>
    <message>
        <source>Seznam má %1 řádků; nejvýš jich smí mít %2.</source>
        <translation>The list has %1 lines; it may have %2 at most.</translation>
    </message>
    <message>
        <source>Schéma „%1“ je dodané s programem a nepřepisuje se; uložte seznam pod jiným jménem.</source>
        <translation>The scheme “%1” is shipped with the program and is not written over; save the list under another name.</translation>
    </message>
    <message>
        <source>Schéma „%1“ už existuje; nahrazuje ho replacescheme (ReplaceScheme, --replace-scheme).</source>
        <translation>The scheme “%1” exists already; replacescheme (ReplaceScheme, --replace-scheme) replaces it.</translation>
    </message>
    <message>
        <source>Stav obsahuje konec řádku; stav je jeden řádek.</source>
        <translation>The state holds a line break; a state is one line.</translation>
    </message>
    <message>
        <source>MQTT: jméno, heslo ani soubor autority nesmí obsahovat konec řádku ani jiný řídicí znak</source>
        <translation>MQTT: the user, the password and the authority&apos;s file may hold no line break or other control character</translation>
    </message>
    <message>
        <source>MQTT: jméno ani heslo nesmí začínat ani končit mezerou</source>
        <translation>MQTT: the user and the password may not begin or end with a blank</translation>
    </message>
    <message>
        <source>„%1“ je 1 nebo 0, ne „%2“</source>
        <translation>“%1” is 1 or 0, not “%2”</translation>
    </message>
    <message>
        <source>Po Stop zhasnout</source>
        <translation>Dark after Stop</translation>
    </message>
    <message>
        <source>Při vypnutí poslat OffFormat</source>
        <translation>Send the off state at the end</translation>
    </message>
    <message>
        <source>Zhasnout až od bliknutí</source>
        <translation>Count from each flash</translation>
    </message>
    <message>
        <source>Vstup zvuku je -1 (výchozí), -2 (co počítač hraje) nebo číslo vstupu od 0 do %1, ne „%2“</source>
        <translation>The sound input is -1 (the default), -2 (what the computer plays) or an input&apos;s number from 0 to %1, not “%2”</translation>
    </message>
    <message>
        <source>Přírůstek je celé číslo od -32768 do 32767, ne „%1“</source>
        <translation>The gain is a whole number from -32768 to 32767, not “%1”</translation>
    </message>
    <message>
        <source>Max. hodnota je celé číslo od 1 do 2147483647, ne „%1“</source>
        <translation>The full scale (Max) is a whole number from 1 to 2147483647, not “%1”</translation>
    </message>
    <message>
        <source>Přechod je celé číslo od 0 do 60000 ms, ne „%1“</source>
        <translation>The transition is a whole number from 0 to 60000 ms, not “%1”</translation>
    </message>
    <message>
        <source>Náhodné pořadí</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>Počet kol je celé číslo od 0 do 10000, ne „%1“</source>
        <translation>The number of rounds is a whole number from 0 to 10000, not “%1”</translation>
    </message>
    <message>
        <source>Noční světlo trvá celý počet minut od 1 do 600, ne „%1“</source>
        <translation>The nightlight lasts a whole number of minutes from 1 to 600, not “%1”</translation>
    </message>
    <message>
        <source>Předvolba „%1“ není; žádná předvolba není uložena.</source>
        <translation>There is no preset “%1”; no preset is saved.</translation>
    </message>
    <message>
        <source>Předvolba „%1“ není; předvolby jsou %2.</source>
        <translation>There is no preset “%1”; the presets are %2.</translation>
    </message>
    <message>
        <source>Předvolba „%1“ odkazuje na jinou předvolbu; to nejde.</source>
        <translation>The preset “%1” names another preset; that cannot be.</translation>
    </message>
    <message>
        <source>Předvolba „%1“ spouští režim; řádek ji vyvolat nemůže.</source>
        <translation>The preset “%1” starts a mode; a row cannot recall it.</translation>
    </message>
    <message>
        <source>Předvolba „%1“ není, nebo spouští režim.</source>
        <translation>There is no preset “%1”, or it starts a mode.</translation>
    </message>
    <message>
        <source>Noční světlo trvá 0,05 až 600 minut, ne %1.</source>
        <translation>The nightlight lasts 0.05 to 600 minutes, not %1.</translation>
    </message>
    <message>
        <source>Předvolba „%1“ spouští režim; noční světlo do ní přejít nemůže.</source>
        <translation>The preset “%1” starts a mode; the nightlight cannot fade into it.</translation>
    </message>
    <message>
        <source>Předvolba „%1“ už je; vyberte jiné jméno nebo ji nejdřív smažte.</source>
        <translation>The preset “%1” exists already; choose another name or delete it first.</translation>
    </message>
</context>
<context>
    <name>ConditionRules</name>
    <message>
        <source>Neznámý operátor &apos;%1&apos; v podmínce (platí &gt; &lt; &lt;&gt; = &gt;= &lt;=)</source>
        <translation>Unknown operator &apos;%1&apos; in a condition (valid: &gt; &lt; &lt;&gt; = &gt;= &lt;=)</translation>
    </message>
    <message>
        <source>%1 nebo %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>Neznámá veličina &apos;%1&apos; v podmínce (platí %2)</source>
        <translation>Unknown quantity &apos;%1&apos; in a condition (%2)</translation>
    </message>
</context>
<context>
    <name>Controls</name>
    <message>
        <source>Počet LEDek</source>
        <translation>LED count</translation>
    </message>
    <message>
        <source>Zhasnuto</source>
        <translation>Off state</translation>
    </message>
    <message>
        <source>Stav, který LEDky zhasíná (po zastavení)</source>
        <translation>The state that puts the LEDs out (after a stop)</translation>
    </message>
    <message>
        <source>Jas</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Gama</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Po Stop zhasnout</source>
        <translation>Dark after Stop</translation>
    </message>
    <message>
        <source>Když se režim zastaví, poslat stav Zhasnuto a pustit pásek</source>
        <translation>When a mode stops, send the off state and let the strip go</translation>
    </message>
    <message>
        <source>Při vypnutí poslat OffFormat</source>
        <translation>Send the off state at the end</translation>
    </message>
    <message>
        <source>Při ukončení programu poslat stav Zhasnuto</source>
        <translation>At the end of the program, send the off state</translation>
    </message>
    <message>
        <source>Zhasnout až od bliknutí</source>
        <translation>Count from each flash</translation>
    </message>
    <message>
        <source>Interval zhasnutí klávesnice počítat od posledního bliknutí</source>
        <translation>Count the keyboard&apos;s off interval from the last flash</translation>
    </message>
    <message>
        <source>Vstup</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>-1 výchozí vstup, -2 co počítač hraje, jinak číslo vstupu</source>
        <translation>-1 the default input, -2 what the computer plays, else an input&apos;s number</translation>
    </message>
    <message>
        <source>Přírůstek</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>Přičte se k úrovni zvuku</source>
        <translation>Added to the sound level</translation>
    </message>
    <message>
        <source>Max. hodnota</source>
        <translation>Max. value</translation>
    </message>
    <message>
        <source>Úroveň zvuku, která je 100 %</source>
        <translation>The sound level that is 100 %</translation>
    </message>
    <message>
        <source>Zpoždění</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>O kolik ms později vidí podmínky zvuk (reproduktory daleko, Bluetooth)</source>
        <translation>How many ms later the conditions see the sound (speakers far away, Bluetooth)</translation>
    </message>
    <message>
        <source>Přechod</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Náhodné pořadí</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>Každé kolo sestavy v jiném pořadí řádků (řádek I= zůstává u řádku za ním)</source>
        <translation>Each round of the sequence in another order of its rows (an I= row stays with the row after it)</translation>
    </message>
    <message>
        <source>Počet kol</source>
        <translation>Rounds</translation>
    </message>
    <message>
        <source>Po tolika kolech se sestava zastaví (0: hraje pořád)</source>
        <translation>The sequence stops after so many rounds (0: it plays on)</translation>
    </message>
    <message>
        <source>Noční světlo</source>
        <translation>Nightlight</translation>
    </message>
    <message>
        <source>Za kolik minut tlačítko noční světlo pásek pomalu zhasne</source>
        <translation>In how many minutes the nightlight button slowly darkens the strip</translation>
    </message>
</context>
<context>
    <name>Convert</name>
    <message>
        <source>Záporný interval &apos;%1&apos; nelze použít</source>
        <translation>A negative interval &apos;%1&apos; cannot be used</translation>
    </message>
</context>
<context>
    <name>CurlLibrary</name>
    <message>
        <source>libcurl se nepodařilo načíst: %1</source>
        <translation>libcurl could not be loaded: %1</translation>
    </message>
    <message>
        <source>libcurl se nepodařilo načíst: chybí v ní některé funkce</source>
        <translation>libcurl could not be loaded: some of its functions are missing</translation>
    </message>
    <message>
        <source>libcurl se nepodařilo spustit</source>
        <translation>libcurl could not be started</translation>
    </message>
</context>
<context>
    <name>Display</name>
    <message>
        <source>Okno nelze otevřít: není žádný displej (DISPLAY ani WAYLAND_DISPLAY není nastaven). Bez okna běží blinkora --headless.</source>
        <translation>The window cannot open: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set). Without a window, run blinkora --headless.</translation>
    </message>
    <message>
        <source>Okno nelze otevřít: X displej %1 neodpovídá. Bez okna běží blinkora --headless.</source>
        <translation>The window cannot open: the X display %1 does not answer. Without a window, run blinkora --headless.</translation>
    </message>
</context>
<context>
    <name>Effects</name>
    <message>
        <source>Efekt začíná „E=“.</source>
        <translation>An effect begins “E=”.</translation>
    </message>
    <message>
        <source>Neznámý efekt „%1“; efekty jsou %2.</source>
        <translation>Unknown effect “%1”; the effects are %2.</translation>
    </message>
    <message>
        <source>Efekt „%1“ nemá parametr „%2“; má %3.</source>
        <translation>The effect “%1” has no parameter “%2”; it has %3.</translation>
    </message>
    <message>
        <source>Parametr „%1“ efektu „%2“ nemá hodnotu (%1=…).</source>
        <translation>The parameter “%1” of the effect “%2” has no value (%1=…).</translation>
    </message>
    <message>
        <source>„%1“ tu není: parametr efektu může sledovat jen hodnoty režimu, kde řádek běží.</source>
        <translation>“%1” is not here: an effect&apos;s parameter can follow only the values of the mode the line runs in.</translation>
    </message>
    <message>
        <source>Parametr „%1“ efektu „%2“ je číslo od %3 do %4 nebo hodnota pravidla (BAS, CPU, …), ne „%5“.</source>
        <translation>The parameter “%1” of the effect “%2” is a number from %3 to %4 or a rule value (BAS, CPU, …), not “%5”.</translation>
    </message>
    <message>
        <source>Barva „%1“ efektu „%2“ není písmeno palety (A až Z) ani #rrggbb.</source>
        <translation>The colour “%1” of the effect “%2” is neither a palette letter (A to Z) nor #rrggbb.</translation>
    </message>
    <message>
        <source>Směr efektu je fwd nebo rev, ne „%1“.</source>
        <translation>An effect&apos;s direction is fwd or rev, not “%1”.</translation>
    </message>
    <message>
        <source>Úsek efektu je od-do, LEDky počítané od 1 (seg=1-75), ne „%1“.</source>
        <translation>An effect&apos;s segment is from-to, LEDs counted from 1 (seg=1-75), not “%1”.</translation>
    </message>
    <message>
        <source>jak rychle, v % vlastního tempa efektu (0: stojí)</source>
        <translation>how fast, in % of the effect&apos;s own pace (0: still)</translation>
    </message>
    <message>
        <source>LEDky: tečka honičky i s ocasem</source>
        <translation>LEDs: a chase&apos;s dot with its tail</translation>
    </message>
    <message>
        <source>%: kolik jiskří, jak žhavě hoří oheň, jak dlouho svítí stroboskop</source>
        <translation>%: how many sparkle, how hot a fire burns, how long a strobe is on</translation>
    </message>
    <message>
        <source>% plného jasu</source>
        <translation>% of full brightness</translation>
    </message>
    <message>
        <source>%: délka sloupce měřáku (podle hodnoty pravidla: value=BAS)</source>
        <translation>%: a meter&apos;s length (follow a rule value: value=BAS)</translation>
    </message>
    <message>
        <source>ms: jak dlouho záblesk dohasíná</source>
        <translation>ms: a flash&apos;s fade to dark</translation>
    </message>
    <message>
        <source>ms, jak dlouho řádek trvá ve vlastní sestavě (0: jeden krok jako každý řádek)</source>
        <translation>ms the row lasts in a light show (0: one step, as any row)</translation>
    </message>
    <message>
        <source>písmena palety nebo #rrggbb, mezi nimi tečka (colors=R.G.B)</source>
        <translation>palette letters or #rrggbb, &apos;.&apos; between them (colors=R.G.B)</translation>
    </message>
    <message>
        <source>fwd (dopředu) nebo rev (pozpátku)</source>
        <translation>fwd (forward) or rev (reverse)</translation>
    </message>
    <message>
        <source>LEDky, které kreslí, od-do počítáno od 1 (seg=1-75); ostatní si nechají své</source>
        <translation>the LEDs it draws, from-to counted from 1 (seg=1-75); the rest keep theirs</translation>
    </message>
    <message>
        <source>všechny LEDky první barvou</source>
        <translation>every LED in the first colour</translation>
    </message>
    <message>
        <source>tečka s ocasem běží po pásku, každé kolo další barvou (10 LEDek za sekundu při rychlosti 100)</source>
        <translation>a dot with a tail running along, the next colour each lap (10 LEDs a second at speed 100)</translation>
    </message>
    <message>
        <source>všechny odstíny přes celý pásek, otáčejí se (jedna otočka za 5 s při rychlosti 100)</source>
        <translation>every hue across the strip, turning (one turn in 5 s at speed 100)</translation>
    </message>
    <message>
        <source>barvy prolnuté přes pásek, posouvají se o 10 LEDek za sekundu při rychlosti 100 (speed=0: stojí)</source>
        <translation>the colours blended across the strip, scrolling at 10 LEDs a second at speed 100 (speed=0: still)</translation>
    </message>
    <message>
        <source>první barva sílí a slábne (jeden nádech za 4 s při rychlosti 100)</source>
        <translation>the first colour rising and falling (a breath in 4 s at speed 100)</translation>
    </message>
    <message>
        <source>náhodné LEDky jiskří v barvách</source>
        <translation>random LEDs twinkling in the colours</translation>
    </message>
    <message>
        <source>plápolající plameny, nejžhavější na začátku</source>
        <translation>flickering flames, hottest at the start</translation>
    </message>
    <message>
        <source>všechny LEDky blikají (5 záblesků za sekundu při rychlosti 100)</source>
        <translation>every LED on and off (5 flashes a second at speed 100)</translation>
    </message>
    <message>
        <source>naplno, když začne (začátek řádku, podmínka, která začne platit), pak dohasíná po dobu decay</source>
        <translation>full on when it begins (a row&apos;s start, a line that begins to hold), then fading over decay</translation>
    </message>
    <message>
        <source>sloupec, jehož délka sleduje value, zbarvený podél barev</source>
        <translation>a bar whose length follows value, coloured along the colours</translation>
    </message>
    <message>
        <source>basy až výšky přes pásek (BAS, STR, VYS režimu hudby)</source>
        <translation>bass to treble across the strip (BAS, STR, VYS of the music mode)</translation>
    </message>
    <message>
        <source>Efekt</source>
        <translation>Effect</translation>
    </message>
    <message>
        <source>Co dělá</source>
        <translation>What it does</translation>
    </message>
    <message>
        <source>Parametry</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Parametr</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Rozsah</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Výchozí</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Význam</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>Hodnoty pravidel, které může číslo sledovat:</source>
        <translation>The rule values a number may follow:</translation>
    </message>
    <message>
        <source>Zvuk</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Basy</source>
        <translation>Bass</translation>
    </message>
    <message>
        <source>Středy</source>
        <translation>Middle</translation>
    </message>
    <message>
        <source>Výšky</source>
        <translation>Treble</translation>
    </message>
    <message>
        <source>Tempo (BPM)</source>
        <translation>Tempo (BPM)</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>RAM</source>
        <translation>RAM</translation>
    </message>
    <message>
        <source>Stisk klávesy</source>
        <translation>Key pressed</translation>
    </message>
    <message>
        <source>ms, jak dlouho se řádek prolíná z toho, co pásek ukazoval (0: bez vlastního přechodu)</source>
        <translation>ms the row takes to fade in from what the strip showed (0: no fade of its own)</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Nastavení nelze uložit do %1: %2</source>
        <translation>The settings cannot be saved to %1: %2</translation>
    </message>
    <message>
        <source>„%1“ není soubor schématu: jeho název musí končit na %2 nebo %3.</source>
        <translation>“%1” is not a scheme file: its name must end in %2 or %3.</translation>
    </message>
    <message>
        <source>Plugin se nevrátil z posledního volání: program končí bez jeho uvolnění.</source>
        <translation>The plug-in did not return from its last call: the program ends without unloading it.</translation>
    </message>
    <message>
        <source>Plugin %1 při minulém běhu shodil program při volání %2; Blinkora běží bez něj, dokud ho znovu nevyberete.</source>
        <translation>Plug-in %1 crashed the program in its %2 call the last time; Blinkora runs without it until you choose it again.</translation>
    </message>
    <message>
        <source>MQTT: „%1“ nemůže začínat témata: bez „+“, „#“, řídicích znaků a prázdných úrovní, nejvýš 200 znaků</source>
        <translation>MQTT: “%1” cannot begin the topics: no “+”, “#”, control characters or empty levels, 200 characters at most</translation>
    </message>
    <message>
        <source>Plugin %1 shodil program při volání %2; nenačítá se, dokud se jeho soubor nezmění.</source>
        <translation>The plug-in %1 crashed the program in the call of %2; it is not loaded until its file changes.</translation>
    </message>
    <message>
        <source>Předvolby nelze uložit do %1: %2</source>
        <translation>The presets cannot be saved to %1: %2</translation>
    </message>
</context>
<context>
    <name>FormParts</name>
    <message>
        <source>Vložit efekt…</source>
        <translation>Insert an effect…</translation>
    </message>
</context>
<context>
    <name>Gpio</name>
    <message>
        <source>GPIO piny – nastavení</source>
        <translation>GPIO pins – settings</translation>
    </message>
    <message>
        <source>Svítí při nízké úrovni (active-low)</source>
        <translation>Lit at low level (active-low)</translation>
    </message>
    <message>
        <source>Čísla linek pro LED 1, 2, 3, … oddělená čárkou.</source>
        <translation>Line numbers for LED 1, 2, 3, … separated by commas.</translation>
    </message>
    <message>
        <source>Čip:</source>
        <translation>Chip:</translation>
    </message>
    <message>
        <source>GPIO piny</source>
        <translation>GPIO pins</translation>
    </message>
    <message>
        <source>Linky:</source>
        <translation>Lines:</translation>
    </message>
    <message>
        <source>chybí oprávnění k /dev/gpiochip* (skupina gpio)</source>
        <translation>no permission for /dev/gpiochip* (the gpio group)</translation>
    </message>
    <message>
        <source>Lines jsou čísla linek oddělená čárkou (17,18,27), ne „%1“</source>
        <translation>Lines are line numbers separated by commas (17,18,27), not “%1”</translation>
    </message>
</context>
<context>
    <name>HeadlessMain</name>
    <message>
        <source>okno otevírá blinkora, blinkora-headless běží jen s --headless</source>
        <translation>the window is opened by blinkora; blinkora-headless runs only with --headless</translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>%1: %2; jediný běh na uživatele hlídá jen sběrnice sezení</source>
        <translation>%1: %2; only the session bus keeps to one run per user</translation>
    </message>
</context>
<context>
    <name>KernelKeys</name>
    <message>
        <source>Rozložení klávesnice „%1“ systém nezná; klávesy se čtou v rozložení us.</source>
        <translation>The system does not know the keyboard layout “%1”; keys are read in the us layout.</translation>
    </message>
    <message>
        <source>žádné zařízení</source>
        <translation>no device</translation>
    </message>
    <message>
        <source>Nelze číst vstupní zařízení v %1 (%2): klávesy a myš nejsou k dispozici. Čtení vyžaduje členství ve skupině input: sudo usermod -aG input $USER, pak se znovu přihlaste.</source>
        <translation>Cannot read the input devices in %1 (%2): keys and mouse are not available. Reading them needs membership of the input group: sudo usermod -aG input $USER, then log in again.</translation>
    </message>
    <message>
        <source>bez kláves</source>
        <translation>no keys</translation>
    </message>
</context>
<context>
    <name>KeyState</name>
    <message>
        <source>jádro (%1)</source>
        <translation>kernel (%1)</translation>
    </message>
    <message>
        <source>Nelze otevřít X displej (%1): klávesy a myš nejsou k dispozici.</source>
        <translation>Cannot open the X display (%1): keys and mouse are not available.</translation>
    </message>
    <message>
        <source>DISPLAY není nastaven</source>
        <translation>DISPLAY is not set</translation>
    </message>
    <message>
        <source>X server nemá rozšíření XInput 2.2: klávesy a myš nejsou k dispozici.</source>
        <translation>The X server lacks the XInput 2.2 extension: keys and mouse are not available.</translation>
    </message>
</context>
<context>
    <name>LedOutput</name>
    <message>
        <source>Stav LED má %1 znaků, nejvýše jich může mít %2 (jeden na LED): neodeslán.</source>
        <translation>The LED state has %1 characters, at most %2 are allowed (one per LED): not sent.</translation>
    </message>
    <message>
        <source>plugin %1 nenalezen (Settings.ini ho jmenuje; řádek zůstává, jak je)</source>
        <translation>plug-in %1 not found (Settings.ini names it; the line stays as it is)</translation>
    </message>
</context>
<context>
    <name>ModeTable</name>
    <message>
        <source>vlastní</source>
        <translation>custom</translation>
    </message>
    <message>
        <source>klávesnice</source>
        <translation>keyboard</translation>
    </message>
    <message>
        <source>hudba</source>
        <translation>music</translation>
    </message>
    <message>
        <source>cpu</source>
        <translation>cpu</translation>
    </message>
    <message>
        <source>Vlastní</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Vlastní sestava (LLE)</source>
        <translation>Custom sequence</translation>
    </message>
    <message>
        <source>Klávesnice</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Podle klávesnice a myši</source>
        <translation>By keyboard and mouse</translation>
    </message>
    <message>
        <source>Podle hudby</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Podle hudby a zvuků</source>
        <translation>By music and sound</translation>
    </message>
    <message>
        <source>Podle CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Podle CPU a RAM</source>
        <translation>By CPU and RAM</translation>
    </message>
    <message>
        <source>Sestava dolů</source>
        <translation>Sequence down</translation>
    </message>
    <message>
        <source>Sestava nahoru</source>
        <translation>Sequence up</translation>
    </message>
    <message>
        <source>Klávesnice a myš</source>
        <translation>Keyboard and mouse</translation>
    </message>
    <message>
        <source>Hudba</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>CPU a RAM</source>
        <translation>CPU and RAM</translation>
    </message>
</context>
<context>
    <name>MosquittoLibrary</name>
    <message>
        <source>libmosquitto se nepodařilo načíst: %1</source>
        <translation>libmosquitto could not be loaded: %1</translation>
    </message>
    <message>
        <source>libmosquitto se nepodařilo načíst: chybí v ní některé funkce</source>
        <translation>libmosquitto could not be loaded: some of its functions are missing</translation>
    </message>
</context>
<context>
    <name>Mqtt</name>
    <message>
        <source>broker odmítl přihlášení: špatné jméno nebo heslo</source>
        <translation>the broker refused the login: wrong user name or password</translation>
    </message>
    <message>
        <source>broker odmítl přihlášení: špatné jméno či heslo, nebo účet nemá oprávnění</source>
        <translation>the broker refused the login: wrong user name or password, or the account is not allowed</translation>
    </message>
    <message>
        <source>broker odmítl identifikátor klienta</source>
        <translation>the broker refused the client identifier</translation>
    </message>
    <message>
        <source>broker odmítl spojení (%1)</source>
        <translation>the broker refused the connection (%1)</translation>
    </message>
    <message>
        <source>takové jméno počítače se nenašlo</source>
        <translation>no such host name was found</translation>
    </message>
    <message>
        <source>TLS selhalo: certifikát brokera se neověřil, nebo broker TLS nemluví</source>
        <translation>TLS failed: the broker&apos;s certificate was not verified, or the broker does not speak TLS</translation>
    </message>
    <message>
        <source>spojení se přerušilo</source>
        <translation>the connection was lost</translation>
    </message>
    <message>
        <source>broker přestal odpovídat</source>
        <translation>the broker stopped answering</translation>
    </message>
    <message>
        <source>na tomto portu žádný broker nenaslouchá</source>
        <translation>no broker listens on this port</translation>
    </message>
    <message>
        <source>počítač brokera je nedostupný</source>
        <translation>the broker&apos;s host cannot be reached</translation>
    </message>
    <message>
        <source>MQTT: klienta nelze vytvořit: %1</source>
        <translation>MQTT: the client cannot be made: %1</translation>
    </message>
    <message>
        <source>TLS nelze nastavit: %1</source>
        <translation>TLS cannot be set up: %1</translation>
    </message>
    <message>
        <source>MQTT: spojení s brokerem %1 skončilo: %2</source>
        <translation>MQTT: the connection to the broker %1 ended: %2</translation>
    </message>
    <message>
        <source>MQTT: nelze se připojit k brokeru %1: %2</source>
        <translation>MQTT: cannot connect to the broker %1: %2</translation>
    </message>
    <message>
        <source>MQTT: %1</source>
        <translation>MQTT: %1</translation>
    </message>
</context>
<context>
    <name>MqttService</name>
    <message>
        <source>Vypnuto</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Připojeno k brokeru %1, témata %2/…</source>
        <translation>Connected to the broker %1, topics %2/…</translation>
    </message>
    <message>
        <source>Připojuje se k brokeru %1…</source>
        <translation>Connecting to the broker %1…</translation>
    </message>
    <message>
        <source>Úroveň zvuku</source>
        <translation>Sound level</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Zatížení procesoru</source>
        <translation>Processor load</translation>
    </message>
    <message>
        <source>Zaplnění paměti</source>
        <translation>Memory in use</translation>
    </message>
    <message>
        <source>Režim</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Schéma</source>
        <translation>Scheme</translation>
    </message>
    <message>
        <source>Výstup</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>MQTT: příkaz uložený v brokeru (retained) na %1 se neprovádí</source>
        <translation>MQTT: a command kept by the broker (retained) on %1 is not carried out</translation>
    </message>
    <message>
        <source>(a dalších odmítnutých: %1)</source>
        <translation>(and more refused: %1)</translation>
    </message>
    <message>
        <source>MQTT: příkaz světla „%1“ odmítnut: %2</source>
        <translation>MQTT: the light&apos;s command “%1” refused: %2</translation>
    </message>
    <message>
        <source>není to objekt JSON</source>
        <translation>it is no JSON object</translation>
    </message>
    <message>
        <source>„state“ musí být &quot;ON&quot; nebo &quot;OFF&quot;</source>
        <translation>“state” must be &quot;ON&quot; or &quot;OFF&quot;</translation>
    </message>
    <message>
        <source>„brightness“ je celé číslo od 0 do 100</source>
        <translation>“brightness” is a whole number from 0 to 100</translation>
    </message>
    <message>
        <source>„color“ chce r, g a b, každé celé číslo od 0 do 255</source>
        <translation>“color” needs r, g and b, each a whole number from 0 to 255</translation>
    </message>
    <message>
        <source>efekt „%1“ není v seznamu efektů</source>
        <translation>the effect “%1” is not in the effect list</translation>
    </message>
    <message>
        <source>MQTT: příkaz světla nelze provést: %1</source>
        <translation>MQTT: the light&apos;s command cannot be carried out: %1</translation>
    </message>
    <message>
        <source>MQTT: schéma „%1“ nelze spustit: %2</source>
        <translation>MQTT: the scheme “%1” cannot be started: %2</translation>
    </message>
    <message>
        <source>MQTT: výstup „%1“ nelze vybrat: %2</source>
        <translation>MQTT: the output “%1” cannot be chosen: %2</translation>
    </message>
    <message>
        <source>plugin při minulém běhu shodil program; znovu ho vybere jen okno nebo webový ovladač s klíčem</source>
        <translation>the plug-in crashed the program in the last run; only the window or the web remote with the key chooses it again</translation>
    </message>
    <message>
        <source>Předvolba</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Noční světlo</source>
        <translation>Nightlight</translation>
    </message>
    <message>
        <source>MQTT: noční světlo nelze zapnout: %1</source>
        <translation>MQTT: the nightlight cannot be started: %1</translation>
    </message>
    <message>
        <source>„transition“ je počet sekund od 0 do 3600</source>
        <translation>“transition” is a number of seconds from 0 to 3600</translation>
    </message>
    <message>
        <source>MQTT: předvolbu „%1“ nelze vyvolat: %2</source>
        <translation>MQTT: the preset “%1” cannot be recalled: %2</translation>
    </message>
    <message>
        <source>Uložit vzhled jako předvolbu</source>
        <translation>Save the look as a preset</translation>
    </message>
    <message>
        <source>MQTT: vzhled nelze uložit: %1</source>
        <translation>MQTT: the look cannot be saved: %1</translation>
    </message>
</context>
<context>
    <name>MusicMode</name>
    <message>
        <source>Zvukový server přestal odpovídat: režim hudby vidí ticho a znovu nahrává, jakmile server poběží.</source>
        <translation>The sound server stopped answering: the music mode hears silence and records again as soon as the server runs.</translation>
    </message>
    <message>
        <source>No audio device opened: zvukový server neběží; režim hudby běží na tichu a začne nahrávat, jakmile server poběží</source>
        <translation>No audio device opened: the sound server is not running; the music mode runs on silence and starts recording as soon as the server runs</translation>
    </message>
    <message>
        <source>Nahrávací zařízení %1 nelze otevřít</source>
        <translation>The recording device %1 cannot be opened</translation>
    </message>
</context>
<context>
    <name>Network</name>
    <message>
        <source>%1 – nastavení</source>
        <translation>%1 – settings</translation>
    </message>
    <message>
        <source>E1.31 do skupiny vesmíru (multicast)</source>
        <translation>E1.31 to the universe&apos;s group (multicast)</translation>
    </message>
    <message>
        <source>E1.31 a Art-Net v barvách: 3 kanály na LED</source>
        <translation>E1.31 and Art-Net in colour: 3 channels per LED</translation>
    </message>
    <message>
        <source>Adresa přijímače:</source>
        <translation>Receiver address:</translation>
    </message>
    <message>
        <source>Kanálů ve vesmíru (barvy):</source>
        <translation>Channels per universe (colour):</translation>
    </message>
    <message>
        <source>Vesmír (universe):</source>
        <translation>Universe:</translation>
    </message>
    <message>
        <source>Synchronizace (E1.31, víc vesmírů):</source>
        <translation>Synchronization (E1.31, several universes):</translation>
    </message>
    <message>
        <source>Název zdroje:</source>
        <translation>Source name:</translation>
    </message>
    <message>
        <source>Síť (E1.31, Art-Net, DDP, WLED)</source>
        <translation>Network (E1.31, Art-Net, DDP, WLED)</translation>
    </message>
    <message>
        <source>odeslání selhalo: %1</source>
        <translation>sending failed: %1</translation>
    </message>
    <message>
        <source>odesílání opět funguje</source>
        <translation>sending works again</translation>
    </message>
    <message>
        <source>adresu nelze najít</source>
        <translation>the address cannot be found</translation>
    </message>
    <message>
        <source>Protokol:</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>Priorita (E1.31):</source>
        <translation>Priority (E1.31):</translation>
    </message>
    <message>
        <source>Adresa přijímače (Host) je prázdná</source>
        <translation>The receiver&apos;s address (Host) is empty</translation>
    </message>
    <message>
        <source>Název zdroje (SourceName) má nejvýš 63 znaků</source>
        <translation>The source name (SourceName) has at most 63 characters</translation>
    </message>
    <message>
        <source>hledání řadičů WLED v síti nejde (%1); adresu přijímače zadejte ručně</source>
        <translation>WLED controllers cannot be looked for on the network (%1); type the receiver&apos;s address</translation>
    </message>
    <message>
        <source>(adresa zadaná ručně)</source>
        <translation>(the address typed by hand)</translation>
    </message>
    <message>
        <source>Hledání řadičů WLED v síti nejde: %1</source>
        <translation>WLED controllers cannot be looked for on the network: %1</translation>
    </message>
    <message>
        <source>Nalezené řadiče WLED:</source>
        <translation>WLED controllers found:</translation>
    </message>
    <message>
        <source>Další přijímač „%1“ má tvar DDP@adresa nebo WLED@adresa, případně s rozsahem LED: DDP@10.0.0.5@151-300</source>
        <translation>A further receiver “%1” is written DDP@address or WLED@address, with an LED range if need be: DDP@10.0.0.5@151-300</translation>
    </message>
    <message>
        <source>všechny (nebo např. 1-150)</source>
        <translation>all (or e.g. 1-150)</translation>
    </message>
    <message>
        <source>LEDky tohoto přijímače:</source>
        <translation>This receiver&apos;s LEDs:</translation>
    </message>
    <message>
        <source>Další přijímače:</source>
        <translation>Further receivers:</translation>
    </message>
    <message>
        <source>Range je od-do, LEDky počítané od 1 (151-300), ne „%1“</source>
        <translation>Range is from-to, LEDs counted from 1 (151-300), not “%1”</translation>
    </message>
    <message>
        <source>WLED@192.168.1.51@151-300</source>
        <translation>WLED@192.168.1.51@151-300</translation>
    </message>
</context>
<context>
    <name>Ola</name>
    <message>
        <source>OLA – nastavení</source>
        <translation>OLA – settings</translation>
    </message>
    <message>
        <source>V barvách: 3 kanály na LED</source>
        <translation>In colour: 3 channels per LED</translation>
    </message>
    <message>
        <source>Vesmír (universe) olad:</source>
        <translation>olad universe:</translation>
    </message>
    <message>
        <source>První kanál LED 1:</source>
        <translation>First channel (LED 1):</translation>
    </message>
    <message>
        <source>Hodnota rozsvícené LED:</source>
        <translation>Value of a lit LED:</translation>
    </message>
    <message>
        <source>Hodnota zhasnuté LED:</source>
        <translation>Value of a dark LED:</translation>
    </message>
    <message>
        <source>Kanálů ve vesmíru (barvy):</source>
        <translation>Channels per universe (colour):</translation>
    </message>
    <message>
        <source>olad neběží (port %1): stav LED se pošle, jakmile poběží</source>
        <translation>olad is not running (port %1): the LED state is sent as soon as it runs</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Nápověda: blinkora --help</source>
        <translation>Help: blinkora --help</translation>
    </message>
    <message>
        <source>Blinkora: světelné efekty na LED diodách.</source>
        <translation>Blinkora: light effects on LEDs.</translation>
    </message>
    <message>
        <source>SOUBOR</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>[SOUBOR]</source>
        <translation>[FILE]</translation>
    </message>
    <message>
        <source>nadbytečný argument „%1“</source>
        <translation>unexpected argument “%1”</translation>
    </message>
    <message>
        <source>Blinkora už běží, ale nelze ji přivolat: %1</source>
        <translation>Blinkora is already running, but it cannot be brought up: %1</translation>
    </message>
    <message>
        <source>Blinkora už běží, soubor jí nelze předat: %1</source>
        <translation>Blinkora is already running, but the file cannot be handed to it: %1</translation>
    </message>
    <message>
        <source>Vypíše tuto nápovědu.</source>
        <translation>Shows this help.</translation>
    </message>
    <message>
        <source>Vypíše verzi programu.</source>
        <translation>Shows the program&apos;s version.</translation>
    </message>
    <message>
        <source>Běh bez okna (například po startu systému); bez X displeje.</source>
        <translation>Runs without a window (at system start, for example); needs no X display.</translation>
    </message>
    <message>
        <source>Pošle stav LED běžícímu programu (&quot;?&quot; ponechá LED).</source>
        <translation>Sends an LED state to the running program (&quot;?&quot; leaves an LED as it is).</translation>
    </message>
    <message>
        <source>STAV</source>
        <translation>STATE</translation>
    </message>
    <message>
        <source>Spustí režim běžícího programu: %1.</source>
        <translation>Starts a mode of the running program: %1.</translation>
    </message>
    <message>
        <source>REŽIM</source>
        <translation>MODE</translation>
    </message>
    <message>
        <source>Zastaví režim běžícího programu.</source>
        <translation>Stops the running program&apos;s mode.</translation>
    </message>
    <message>
        <source>Otevře v běžícím programu soubor schématu.</source>
        <translation>Opens a scheme file in the running program.</translation>
    </message>
    <message>
        <source>Soubor schématu (%1), který se otevře.</source>
        <translation>The scheme file (%1) to open.</translation>
    </message>
    <message>
        <source> (výstup %1%2)</source>
        <translation> (output %1%2)</translation>
    </message>
    <message>
        <source>nenalezen: %1
</source>
        <translation>not found: %1
</translation>
    </message>
    <message>
        <source>nadbytečný argument „%1“: volby, které volají běžící program, jiný nepřijímají</source>
        <translation>extra argument “%1”: the options that call the running program take no other</translation>
    </message>
    <message>
        <source>Vybere v běžícím programu výstupní plugin (cesta nebo jméno souboru, např. Network.xdll).</source>
        <translation>Chooses the output plug-in of the running program (a path or a file name, e.g. Network.xdll).</translation>
    </message>
    <message>
        <source>PLUGIN</source>
        <translation>PLUGIN</translation>
    </message>
    <message>
        <source>Nastaví všechny výstupy najednou, první je vybraný plugin: PLUGIN[@OD-DO],… (Network.xdll@1-150,ParallelPort.xdll@1-8).</source>
        <translation>Sets every output at once, the first the chosen plug-in: PLUGIN[@FROM-TO],… (Network.xdll@1-150,ParallelPort.xdll@1-8).</translation>
    </message>
    <message>
        <source>VÝSTUPY</source>
        <translation>OUTPUTS</translation>
    </message>
    <message>
        <source>Změní nastavení vybraného pluginu (lze opakovat): KLÍČ=HODNOTA, např. Protocol=WLED.</source>
        <translation>Changes a setting of the chosen plug-in (may be repeated): KEY=VALUE, e.g. Protocol=WLED.</translation>
    </message>
    <message>
        <source>KLÍČ=HODNOTA</source>
        <translation>KEY=VALUE</translation>
    </message>
    <message>
        <source>Vypíše pluginy běžícího programu, jejich nastavení a výstupy.</source>
        <translation>Lists the running program&apos;s plug-ins, their settings and the outputs.</translation>
    </message>
    <message>
        <source>Nastaví jas LED běžícího programu (0 až 100 %).</source>
        <translation>Sets the running program&apos;s LED brightness (0 to 100 %).</translation>
    </message>
    <message>
        <source>Nastaví gamu barev běžícího programu (1,0 až 3,0).</source>
        <translation>Sets the running program&apos;s colour gamma (1.0 to 3.0).</translation>
    </message>
    <message>
        <source>Nastaví počet LEDek běžícího programu.</source>
        <translation>Sets the running program&apos;s LED count.</translation>
    </message>
    <message>
        <source>POČET</source>
        <translation>COUNT</translation>
    </message>
    <message>
        <source>Nastaví stav, který LEDky zhasíná (Off formát).</source>
        <translation>Sets the state that turns the LEDs off (the off state).</translation>
    </message>
    <message>
        <source>Nastaví interval běžící sestavy v ms (do jejího dalšího řádku I=).</source>
        <translation>Sets the running light show&apos;s interval in ms (until its next I= row).</translation>
    </message>
    <message>
        <source>webový ovladač neběží (na stránce Nastavení nebo v [Web] Settings.ini: Enabled=1)</source>
        <translation>the web remote is not running (on the settings page, or in [Web] of Settings.ini: Enabled=1)</translation>
    </message>
    <message>
        <source>Webový ovladač přijímá jen z tohoto počítače; telefon se k němu nedostane.
Zapnout přístup z místní sítě (Z místní sítě, Lan=1)? [a/N] </source>
        <translation>The web remote takes only this computer; a phone cannot reach it.
Let the local network in (From the local network, Lan=1)? [y/N] </translation>
    </message>
    <message>
        <source>Adresa: %1
Klíč: %2
</source>
        <translation>Address: %1
Key: %2
</translation>
    </message>
    <message>
        <source>Naskenujte kód fotoaparátem telefonu: stránka se otevře i s klíčem.
</source>
        <translation>Scan the code with the phone&apos;s camera: the page opens with the key.
</translation>
    </message>
    <message>
        <source>Vypíše adresu webového ovladače s klíčem a její QR kód pro telefon; nabídne zapnout přístup z místní sítě.</source>
        <translation>Prints the web remote&apos;s address with its key and their QR code for a phone; offers to let the local network in.</translation>
    </message>
    <message>
        <source>	dodané</source>
        <translation>	shipped</translation>
    </message>
    <message>
        <source>--headless nelze spojit s volbami, které volají běžící program (--send, --start, --stop, --open, --plugin, --brightness a další)</source>
        <translation>--headless cannot be combined with the options that call the running program (--send, --start, --stop, --open, --plugin, --brightness and the others)</translation>
    </message>
    <message>
        <source>--palette chce PÍSMENO=#rrggbb, ne „%1“</source>
        <translation>--palette takes LETTER=#rrggbb, not “%1”</translation>
    </message>
    <message>
        <source>Nastaví seznam barev LEDek běžícího programu: BARVA,… (#ff0000,clLime,$000080FF).</source>
        <translation>Sets the running program&apos;s LED colour list: COLOUR,… (#ff0000,clLime,$000080FF).</translation>
    </message>
    <message>
        <source>BARVY</source>
        <translation>COLOURS</translation>
    </message>
    <message>
        <source>Změní barvu písmene palety (lze opakovat): PÍSMENO=#rrggbb, např. R=#ff2000.</source>
        <translation>Changes the colour of a palette letter (may be repeated): LETTER=#rrggbb, e.g. R=#ff2000.</translation>
    </message>
    <message>
        <source>PÍSMENO=#rrggbb</source>
        <translation>LETTER=#rrggbb</translation>
    </message>
    <message>
        <source>Vypíše soubory schémat (uživatele a dodané) s jejich režimy.</source>
        <translation>Lists the scheme files (the user&apos;s and the shipped ones) with their modes.</translation>
    </message>
    <message>
        <source>Otevře v běžícím programu soubor schématu podle jména (viz --schemes).</source>
        <translation>Opens a scheme file by its name in the running program (see --schemes).</translation>
    </message>
    <message>
        <source>JMÉNO</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Uloží seznam režimu běžícího programu jako nové schéma: REŽIM:JMÉNO (down:Večer).</source>
        <translation>Saves the list of a mode of the running program as a new scheme: MODE:NAME (down:Evening).</translation>
    </message>
    <message>
        <source>REŽIM:JMÉNO</source>
        <translation>MODE:NAME</translation>
    </message>
    <message>
        <source>Číslo může sledovat hodnotu pravidel: %1 (speed=BPM).
</source>
        <translation>A number may follow a rule value: %1 (speed=BPM).
</translation>
    </message>
    <message>
        <source>Vypíše efekty (E=…) a jejich parametry.</source>
        <translation>Lists the effects (E=…) and their parameters.</translation>
    </message>
    <message>
        <source>Nahradí řádky sestavy běžícího programu (lze opakovat, jeden řádek každé): --row I=100 --row E=chase.</source>
        <translation>Replaces the running program&apos;s sequence rows (may be repeated, one row each): --row I=100 --row E=chase.</translation>
    </message>
    <message>
        <source>ŘÁDEK</source>
        <translation>ROW</translation>
    </message>
    <message>
        <source>Nastaví zpoždění režimu hudby v ms (reproduktory daleko od zvuku, Bluetooth).</source>
        <translation>Sets the music mode&apos;s delay in ms (speakers far from the sound, Bluetooth).</translation>
    </message>
    <message>
        <source>heslo brokera se na příkazovém řádku nepředává (argumenty vidí každý účet počítače): použijte --mqtt-password, které ho přečte ze standardního vstupu</source>
        <translation>the broker&apos;s password is not given on the command line (every account of the machine sees the arguments): use --mqtt-password, which reads it from standard input</translation>
    </message>
    <message>
        <source>Heslo brokera MQTT: </source>
        <translation>The MQTT broker&apos;s password: </translation>
    </message>
    <message>
        <source>Nastaví broker MQTT pro Home Assistant v běžícím programu (lze opakovat): KLÍČ=HODNOTA, klíče Enabled, Host, Port, User, TLS, CaFile, Prefix, Discovery (--mqtt Host=homeassistant.local --mqtt Enabled=1).</source>
        <translation>Sets the running program&apos;s MQTT broker for Home Assistant (may be repeated): KEY=VALUE, the keys Enabled, Host, Port, User, TLS, CaFile, Prefix, Discovery (--mqtt Host=homeassistant.local --mqtt Enabled=1).</translation>
    </message>
    <message>
        <source>Přečte heslo brokera MQTT ze standardního vstupu (na terminálu bez ozvěny) a předá ho běžícímu programu; prázdné heslo to uložené smaže.</source>
        <translation>Reads the MQTT broker&apos;s password from standard input (without echo on a terminal) and hands it to the running program; an empty password deletes the saved one.</translation>
    </message>
    <message>
        <source>Vypíše nastavení brokera MQTT běžícího programu (bez hesla) a stav spojení.</source>
        <translation>Prints the running program&apos;s MQTT broker settings (without the password) and how the connection is.</translation>
    </message>
    <message>
        <source>--%1 chce REŽIM:JMÉNO (například down:Večer), ne „%2“</source>
        <translation>--%1 takes MODE:NAME (for example down:Evening), not “%2”</translation>
    </message>
    <message>
        <source>Jako --save-scheme, ale nahradí schéma téhož jména (dodané se nenahrazuje).</source>
        <translation>As --save-scheme, but replaces a scheme of the same name (a shipped one is never replaced).</translation>
    </message>
    <message>
        <source>--line chce REŽIM:ŘÁDEK (například &apos;music:11111111 SND &gt; 10;&apos;), ne „%1“</source>
        <translation>--line takes MODE:LINE (for example &apos;music:11111111 SND &gt; 10;&apos;), not “%1”</translation>
    </message>
    <message>
        <source>Nahradí podmínky režimu běžícího programu (lze opakovat, jeden řádek každé): --line &apos;music:11111111 SND &gt; 10;&apos; --line &apos;music:00000000 SND &lt; 10;&apos;.</source>
        <translation>Replaces the condition lines of a mode of the running program (again for more, one line each): --line &apos;music:11111111 SND &gt; 10;&apos; --line &apos;music:00000000 SND &lt; 10;&apos;.</translation>
    </message>
    <message>
        <source>REŽIM:ŘÁDEK</source>
        <translation>MODE:LINE</translation>
    </message>
    <message>
        <source>Po Stop zhasnout (1) nebo ne (0): při zastavení režimu poslat OffFormat a pustit pásek.</source>
        <translation>Dark after Stop (1) or not (0): when a mode stops, send the off state and let the strip go.</translation>
    </message>
    <message>
        <source>Při vypnutí poslat OffFormat (1) nebo ne (0).</source>
        <translation>Send the off state at the end (1) or not (0).</translation>
    </message>
    <message>
        <source>Interval zhasnutí klávesnice počítat od posledního bliknutí (1) nebo ne (0).</source>
        <translation>Count the keyboard&apos;s off interval from the last flash (1) or not (0).</translation>
    </message>
    <message>
        <source>výchozí vstup</source>
        <translation>the default input</translation>
    </message>
    <message>
        <source>co počítač hraje</source>
        <translation>what the computer plays</translation>
    </message>
    <message>
        <source>Vybere vstup zvuku režimu hudby: -1 výchozí, -2 co počítač hraje, jinak číslo vstupu (viz --sound-devices).</source>
        <translation>Chooses the music mode&apos;s sound input: -1 the default, -2 what the computer plays, else an input&apos;s number (see --sound-devices).</translation>
    </message>
    <message>
        <source>Vypíše vstupy zvuku s jejich čísly.</source>
        <translation>Lists the sound inputs with their numbers.</translation>
    </message>
    <message>
        <source>Nastaví přírůstek režimu hudby (přičte se k úrovni zvuku, -32768 až 32767).</source>
        <translation>Sets the music mode&apos;s gain (added to the sound level, -32768 to 32767).</translation>
    </message>
    <message>
        <source>Nastaví max. hodnotu režimu hudby (úroveň, která je 100 %).</source>
        <translation>Sets the music mode&apos;s full scale (the sound level that is 100 %).</translation>
    </message>
    <message>
        <source>Webový ovladač pro celou místní síť (1), nebo jen pro tento počítač (0).</source>
        <translation>The web remote for the whole local network (1), or for this machine alone (0).</translation>
    </message>
    <message>
        <source>Vrátí paletě běžícího programu výchozí barvy.</source>
        <translation>Gives the running program&apos;s palette its default colours again.</translation>
    </message>
    <message>
        <source>Přivolá okno běžícího programu do popředí.</source>
        <translation>Brings the running program&apos;s window to the front.</translation>
    </message>
    <message>
        <source>režim %1, řádků: %2</source>
        <translation>mode %1, rows: %2</translation>
    </message>
    <message>
        <source>Vypíše předvolby: jméno a co ukazují.</source>
        <translation>Lists the presets: each name and what it shows.</translation>
    </message>
    <message>
        <source>Nastaví, jak dlouho se změna pásku prolíná (ms).</source>
        <translation>Sets how long a change of the strip fades (ms).</translation>
    </message>
    <message>
        <source>Hraje řádky sestavy v každém kole v jiném pořadí (1) nebo popořadě (0).</source>
        <translation>Plays the sequence&apos;s rows in another order each round (1) or in their order (0).</translation>
    </message>
    <message>
        <source>KOLA</source>
        <translation>ROUNDS</translation>
    </message>
    <message>
        <source>Sestava se zastaví po tolika kolech (0: hraje pořád).</source>
        <translation>The sequence stops after so many rounds (0: it plays on).</translation>
    </message>
    <message>
        <source>Vyvolá v běžícím programu předvolbu (uložený vzhled pásku).</source>
        <translation>Recalls a preset (a saved look of the strip) in the running program.</translation>
    </message>
    <message>
        <source>MINUTY[:PŘEDVOLBA]</source>
        <translation>MINUTES[:PRESET]</translation>
    </message>
    <message>
        <source>Noční světlo: vše zastaví a pásek za tolik minut pomalu zhasne (nebo přejde do předvolby).</source>
        <translation>Nightlight: stops everything and slowly darkens the strip over so many minutes (or fades into a preset).</translation>
    </message>
    <message>
        <source>MINUTY</source>
        <translation>MINUTES</translation>
    </message>
    <message>
        <source>Nastaví, za kolik minut noční světlo stránky a Home Assistantu zhasne (1 až 600).</source>
        <translation>Sets in how many minutes the nightlight of the page and of Home Assistant goes dark (1 to 600).</translation>
    </message>
    <message>
        <source>Uloží současný vzhled pásku běžícího programu jako předvolbu (téhož jména nahradí).</source>
        <translation>Saves the running program&apos;s current look of the strip as a preset (replacing one of that name).</translation>
    </message>
    <message>
        <source>STARÉ:NOVÉ</source>
        <translation>OLD:NEW</translation>
    </message>
    <message>
        <source>Přejmenuje předvolbu.</source>
        <translation>Renames a preset.</translation>
    </message>
    <message>
        <source>--rename-preset chce STARÉ:NOVÉ, ne „%1“</source>
        <translation>--rename-preset takes OLD:NEW, not “%1”</translation>
    </message>
    <message>
        <source>Smaže předvolbu.</source>
        <translation>Deletes a preset.</translation>
    </message>
</context>
<context>
    <name>ParallelPort</name>
    <message>
        <source>Paralelní port – nastavení</source>
        <translation>Parallel port – settings</translation>
    </message>
    <message>
        <source>LED 1 až 8 svítí na datových vodičích D0 až D7 (piny 2 až 9).</source>
        <translation>LEDs 1 to 8 light on the data lines D0 to D7 (pins 2 to 9).</translation>
    </message>
    <message>
        <source>Paralelní port (LPT)</source>
        <translation>Parallel port (LPT)</translation>
    </message>
    <message>
        <source>zařízení neexistuje (je zaveden modul ppdev a port je v počítači?)</source>
        <translation>the device does not exist (is the ppdev module loaded and does the computer have the port?)</translation>
    </message>
    <message>
        <source>chybí oprávnění (přidejte uživatele do skupiny lp)</source>
        <translation>no permission (add the user to the lp group)</translation>
    </message>
    <message>
        <source>port drží jiný ovladač (%1)</source>
        <translation>another driver holds the port (%1)</translation>
    </message>
    <message>
        <source>Paralelní port</source>
        <translation>Parallel port</translation>
    </message>
</context>
<context>
    <name>PluginCrash</name>
    <message>
        <source>plugin</source>
        <translation>plug-in</translation>
    </message>
    <message>
        <source>spadl při volání</source>
        <translation>crashed in its call</translation>
    </message>
    <message>
        <source>Záznam o pádu pluginu %1 není obyčejný soubor; nečte se.</source>
        <translation>The plug-in crash record %1 is not a plain file; it is not read.</translation>
    </message>
    <message>
        <source>Záznam o pádu pluginu %1 není obyčejný soubor do %2 bajtů; nečte se.</source>
        <translation>The plug-in crash record %1 is not a plain file of at most %2 bytes; it is not read.</translation>
    </message>
</context>
<context>
    <name>PluginFiles</name>
    <message>
        <source>%1: %2=%3 není celé číslo, platí %4</source>
        <translation>%1: %2=%3 is not a whole number, %4 holds</translation>
    </message>
</context>
<context>
    <name>PluginHost</name>
    <message>
        <source>nelze ho otevřít: %1</source>
        <translation>it cannot be opened: %1</translation>
    </message>
    <message>
        <source>není to obyčejný soubor</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>jeho hlavičky programu jsou poškozené</source>
        <translation>its program headers are damaged</translation>
    </message>
    <message>
        <source>soubor je zkrácený (%1 bajtů, segment končí na %2)</source>
        <translation>the file is truncated (%1 bytes, a segment ends at %2)</translation>
    </message>
    <message>
        <source>plugin %1 nestíhá přebírat stavy LED: dostává vždy ten nejnovější</source>
        <translation>plug-in %1 cannot keep up with the LED states: it gets the newest one each time</translation>
    </message>
    <message>
        <source>plugin %1 nenačten: %2</source>
        <translation>plug-in %1 not loaded: %2</translation>
    </message>
    <message>
        <source>neznámá chyba</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>plugin %1 nenačten: neexportuje %2</source>
        <translation>plug-in %1 not loaded: it does not export %2</translation>
    </message>
</context>
<context>
    <name>PluginSettings</name>
    <message>
        <source>čip GPIO (gpiochip0)</source>
        <translation>the GPIO chip (gpiochip0)</translation>
    </message>
    <message>
        <source>čísla linek pro LED 1, 2, … oddělená čárkou (17,18,27)</source>
        <translation>the line numbers for LED 1, 2, … separated by commas (17,18,27)</translation>
    </message>
    <message>
        <source>LED svítí při nízké úrovni (0) linky</source>
        <translation>an LED is lit at the line&apos;s low level (0)</translation>
    </message>
    <message>
        <source>protokol: E1.31 (sACN), Art-Net, DDP nebo WLED (realtime UDP)</source>
        <translation>the protocol: E1.31 (sACN), Art-Net, DDP or WLED (realtime UDP)</translation>
    </message>
    <message>
        <source>adresa nebo jméno přijímače (řadiče WLED, DDP, uzlu DMX)</source>
        <translation>the receiver&apos;s address or name (a WLED or DDP controller, a DMX node)</translation>
    </message>
    <message>
        <source>E1.31 do skupiny vesmíru (multicast) místo na adresu</source>
        <translation>E1.31 to the universe&apos;s group (multicast) instead of the address</translation>
    </message>
    <message>
        <source>E1.31 a Art-Net v barvách: 3 kanály na LED</source>
        <translation>E1.31 and Art-Net in colour: 3 channels an LED</translation>
    </message>
    <message>
        <source>kanálů ve vesmíru v barvách</source>
        <translation>channels a universe in colour</translation>
    </message>
    <message>
        <source>první vesmír (universe)</source>
        <translation>the first universe</translation>
    </message>
    <message>
        <source>vesmír synchronizace (E1.31, víc vesmírů)</source>
        <translation>the synchronisation universe (E1.31, more universes)</translation>
    </message>
    <message>
        <source>priorita (E1.31)</source>
        <translation>the priority (E1.31)</translation>
    </message>
    <message>
        <source>název zdroje (E1.31, nejvýš 63 znaků)</source>
        <translation>the source name (E1.31, at most 63 characters)</translation>
    </message>
    <message>
        <source>vesmír OLA (universe)</source>
        <translation>the OLA universe</translation>
    </message>
    <message>
        <source>kanál LED 1</source>
        <translation>the channel of LED 1</translation>
    </message>
    <message>
        <source>hodnota kanálu rozsvícené LED</source>
        <translation>the channel value of a lit LED</translation>
    </message>
    <message>
        <source>hodnota kanálu zhasnuté LED</source>
        <translation>the channel value of a dark LED</translation>
    </message>
    <message>
        <source>v barvách: 3 kanály na LED</source>
        <translation>in colour: 3 channels an LED</translation>
    </message>
    <message>
        <source>port démona olad</source>
        <translation>the port of the olad daemon</translation>
    </message>
    <message>
        <source>zařízení paralelního portu (ppdev)</source>
        <translation>the parallel port&apos;s device (ppdev)</translation>
    </message>
    <message>
        <source>složka diod jádra</source>
        <translation>the kernel&apos;s LED folder</translation>
    </message>
    <message>
        <source>jméno diody jádra pro tuto LED (capslock, input3::numlock, …), prázdné: žádná</source>
        <translation>the kernel LED&apos;s name for this LED (capslock, input3::numlock, …), empty: none</translation>
    </message>
    <message>
        <source>Neznámé nastavení „%1“; nastavení jsou %2</source>
        <translation>Unknown setting “%1”; the settings are %2</translation>
    </message>
    <message>
        <source>Nastavení „%1“ nemá hodnotu (%1=…)</source>
        <translation>Setting “%1” has no value (%1=…)</translation>
    </message>
    <message>
        <source>%1 je celé číslo od %2 do %3, ne „%4“</source>
        <translation>%1 is a whole number from %2 to %3, not “%4”</translation>
    </message>
    <message>
        <source>%1 je 0 nebo 1, ne „%2“</source>
        <translation>%1 is 0 or 1, not “%2”</translation>
    </message>
    <message>
        <source>%1 je jedno z %2, ne „%3“</source>
        <translation>%1 is one of %2, not “%3”</translation>
    </message>
    <message>
        <source>%1 je delší než 255 znaků</source>
        <translation>%1 is longer than 255 characters</translation>
    </message>
    <message>
        <source>Soubor %1 nelze zapsat</source>
        <translation>File %1 cannot be written</translation>
    </message>
    <message>
        <source>%1: není z čeho vybrat (nic nebylo nalezeno)</source>
        <translation>%1: there is nothing to choose from (nothing was found)</translation>
    </message>
    <message>
        <source>řadič WLED nalezený v síti: vyplní protokol a adresu</source>
        <translation>a WLED controller found on the network: fills the protocol and the address</translation>
    </message>
    <message>
        <source>LEDky pro tento přijímač, od-do (151-300); prázdné: všechny</source>
        <translation>the LEDs for this receiver, from-to (151-300); empty: all</translation>
    </message>
    <message>
        <source>další přijímače pásků: DDP@adresa@od-do nebo WLED@adresa@od-do, oddělené středníkem</source>
        <translation>further strip receivers: DDP@address@from-to or WLED@address@from-to, separated by semicolons</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>Soubor předvoleb není JSON se seznamem „presets“: %1</source>
        <translation>The presets file is no JSON with a list “presets”: %1</translation>
    </message>
    <message>
        <source>Předvolba „%1“ je v souboru dvakrát; platí první.</source>
        <translation>The preset “%1” is in the file twice; the first one holds.</translation>
    </message>
    <message>
        <source>Předvolba „%1“ v souboru není celá (stav nebo režim, jas 0 až 100, barvy #rrggbb); vynechána.</source>
        <translation>The preset “%1” in the file is not whole (a state or a mode, a brightness of 0 to 100, colours #rrggbb); left out.</translation>
    </message>
    <message>
        <source>Jméno předvolby „%1“ nejde: 1 až 40 písmen, číslic, „-“ nebo „_“, bez mezer, a ne jméno efektu nebo režimu.</source>
        <translation>“%1” cannot be a preset&apos;s name: 1 to 40 letters, digits, “-” or “_”, no spaces, and no name of an effect or a mode.</translation>
    </message>
    <message>
        <source>Řádek předvolby má za jménem jen hold=ms (0 až 3600000) a fade=ms (0 až 60000), ne „%1“.</source>
        <translation>A preset&apos;s row has only hold=ms (0 to 3600000) and fade=ms (0 to 60000) after its name, not “%1”.</translation>
    </message>
    <message>
        <source>Teplá-bílá</source>
        <translation>Warm-white</translation>
    </message>
    <message>
        <source>Večer</source>
        <translation>Evening</translation>
    </message>
    <message>
        <source>Duha</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>Oheň</source>
        <translation>Fireplace</translation>
    </message>
    <message>
        <source>Hudba</source>
        <translation>Beat</translation>
    </message>
    <message>
        <source>Zátěž</source>
        <translation>Load</translation>
    </message>
</context>
<context>
    <name>Remote</name>
    <message>
        <source>není spojení se sběrnicí sezení (%1)</source>
        <translation>no connection to the session bus (%1)</translation>
    </message>
    <message>
        <source>Blinkora neběží (není spojení se sběrnicí sezení: %1)</source>
        <translation>Blinkora is not running (no connection to the session bus: %1)</translation>
    </message>
    <message>
        <source>není na sběrnici sezení</source>
        <translation>it is not on the session bus</translation>
    </message>
    <message>
        <source>Blinkora neběží</source>
        <translation>Blinkora is not running</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>Soubor je jen pro čtení (nikdo do něj nesmí zapisovat).</source>
        <translation>The file is read-only (nobody may write to it).</translation>
    </message>
    <message>
        <source>Na disku nezbývá místo (%1).</source>
        <translation>No space is left on the disk (%1).</translation>
    </message>
</context>
<context>
    <name>SchemeFile</name>
    <message>
        <source>roura (FIFO)</source>
        <translation>a pipe (FIFO)</translation>
    </message>
    <message>
        <source>zařízení</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>soket</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>zvláštní soubor</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>Není to obyčejný soubor, ale %1.</source>
        <translation>It is not a regular file but %1.</translation>
    </message>
    <message>
        <source>Soubor je větší než %1 MiB; schéma tak velké být nemůže.</source>
        <translation>The file is larger than %1 MiB; a scheme cannot be that large.</translation>
    </message>
    <message>
        <source>Název schématu „%1“ nelze použít: nesmí být prázdný, obsahovat znak / ani řídicí znak, začínat tečkou ani začínat či končit mezerou</source>
        <translation>The scheme name “%1” cannot be used: it may not be empty, hold a / or a control character, begin with a dot, or begin or end with a blank</translation>
    </message>
</context>
<context>
    <name>Secrets</name>
    <message>
        <source>Systém nedal náhodná čísla (getrandom).</source>
        <translation>The system gave no random numbers (getrandom).</translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Řádek %1 obsahuje konec řádku; každý řádek se zadává zvlášť.</source>
        <translation>Line %1 holds a line break; give each line on its own.</translation>
    </message>
    <message>
        <source>Řádek %1 obsahuje znak NUL.</source>
        <translation>Line %1 holds a NUL character.</translation>
    </message>
    <message>
        <source>Řádek %1 „%2“ je značka bloku v Settings.ini a nemůže být řádkem seznamu.</source>
        <translation>Line %1 “%2” is a block marker of Settings.ini and cannot be a line of a list.</translation>
    </message>
</context>
<context>
    <name>SmtpMail</name>
    <message>
        <source>Odeslání selhalo: %1</source>
        <translation>Sending failed: %1</translation>
    </message>
</context>
<context>
    <name>SysfsLeds</name>
    <message>
        <source>LED diody systému – nastavení</source>
        <translation>System LEDs – settings</translation>
    </message>
    <message>
        <source>Která LED dioda systému svítí za kterou LEDku:</source>
        <translation>Which system LED lights for which LED:</translation>
    </message>
    <message>
        <source>(žádná)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>LED diody systému</source>
        <translation>System LEDs</translation>
    </message>
    <message>
        <source>%1 (zápis vyžaduje právo k souborům brightness, např. pravidlo udev nebo skupinu)</source>
        <translation>%1 (writing needs the right to the brightness files, such as a udev rule or a group)</translation>
    </message>
    <message>
        <source>LED %1:</source>
        <translation>LED %1:</translation>
    </message>
    <message>
        <source>LED%1 je jméno diody v %2, ne cesta</source>
        <translation>LED%1 is the name of an LED in %2, not a path</translation>
    </message>
</context>
<context>
    <name>SystemLoad</name>
    <message>
        <source>Nelze číst %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 neobsahuje údaje o procesorech</source>
        <translation>%1 holds no processor figures</translation>
    </message>
    <message>
        <source>%1 neobsahuje MemTotal a MemAvailable</source>
        <translation>%1 holds no MemTotal and MemAvailable</translation>
    </message>
</context>
<context>
    <name>UrlDownload</name>
    <message>
        <source>Stahování</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Připojování</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>Stahování bylo zrušeno</source>
        <translation>The download was cancelled</translation>
    </message>
    <message>
        <source>server odpověděl HTTP %1</source>
        <translation>the server answered HTTP %1</translation>
    </message>
</context>
<context>
    <name>WebApi</name>
    <message>
        <source>Tělo požadavku není platný JSON (chyba na znaku %1).</source>
        <translation>The request body is not valid JSON (error at character %1).</translation>
    </message>
    <message>
        <source>Tělo požadavku musí být objekt JSON.</source>
        <translation>The request body must be a JSON object.</translation>
    </message>
    <message>
        <source>Neznámý příkaz „%1“; příkazy jsou %2</source>
        <translation>Unknown command “%1”; the commands are %2</translation>
    </message>
</context>
<context>
    <name>WebServer</name>
    <message>
        <source>Požadavek není platný požadavek HTTP.</source>
        <translation>The request is not a valid HTTP request.</translation>
    </message>
    <message>
        <source>Požadavek je odmítnut: neznámá adresa serveru (Host) nebo cizí stránka (Origin).</source>
        <translation>The request is refused: an unknown server address (Host) or a foreign page (Origin).</translation>
    </message>
    <message>
        <source>Neznámá adresa.</source>
        <translation>Unknown address.</translation>
    </message>
    <message>
        <source>Požadavek musí udat délku svého těla (Content-Length).</source>
        <translation>The request must give the length of its body (Content-Length).</translation>
    </message>
    <message>
        <source>Požadavek je příliš velký: tělo smí mít nejvýše %1 bajtů.</source>
        <translation>The request is too large: the body may have at most %1 bytes.</translation>
    </message>
    <message>
        <source>Požadavek má příliš mnoho nebo příliš dlouhé hlavičky.</source>
        <translation>The request has too many or too long headers.</translation>
    </message>
    <message>
        <source>Příliš mnoho spojení s Blinkorou; zkuste to za chvíli.</source>
        <translation>Too many connections to Blinkora; try again in a moment.</translation>
    </message>
    <message>
        <source>Webový ovladač nemůže naslouchat na portu %1: port už používá jiný program. Blinkora běží dál bez webového ovladače; port se mění na stránce Nastavení aplikace.</source>
        <translation>The web remote cannot listen on port %1: another program already uses the port. Blinkora runs on without the web remote; the port is changed on the Program settings page.</translation>
    </message>
    <message>
        <source>Webový ovladač nemůže naslouchat na portu %1: %2. Blinkora běží dál bez něj.</source>
        <translation>The web remote cannot listen on port %1: %2. Blinkora runs on without it.</translation>
    </message>
    <message>
        <source>Metoda %1 tu není povolena.</source>
        <translation>The method %1 is not allowed here.</translation>
    </message>
    <message>
        <source>Živý přenos je WebSocket: otevřete ho jako WebSocket.</source>
        <translation>The live stream is a WebSocket: open it as a WebSocket.</translation>
    </message>
    <message>
        <source>Zpráva musí mít „command“, jeden z příkazů %1.</source>
        <translation>The message must have a “command”, one of %1.</translation>
    </message>
</context>
<context>
    <name>blinkora::AboutPage</name>
    <message>
        <source>Blinkora 2006 - světelné efekty na LED diodách

Program je šířen zdarma. Smíte ho používat, kopírovat a předávat dál, pokud zůstane celý a beze změn. Program ovládá vaše zařízení jen prostřednictvím pluginů, které si sami vyberete; za škody vzniklé zapojením LED diod k počítači autoři neodpovídají. Zapojení k paralelnímu portu nebo jinému rozhraní provádíte na vlastní nebezpečí: každou diodu připojte přes předřadný odpor.

Pluginy jsou samostatné knihovny a mají vlastní podmínky svých autorů.</source>
        <translation>Blinkora 2006 - light effects on LEDs

The program is free of charge. You may use, copy and pass it on as long as it stays whole and unchanged. The program drives your devices only through plug-ins you choose yourself; the authors are not liable for damage caused by wiring LEDs to a computer. You wire to the parallel port or any other interface at your own risk: connect every LED through a series resistor.

The plug-ins are separate libraries with their authors&apos; own terms.</translation>
    </message>
    <message>
        <source>Autoři: vývojářský tým Blinkora</source>
        <translation>Authors: the Blinkora development team</translation>
    </message>
    <message>
        <source>Tipy, chyby, návrhy a ostatní posílejte sem ! =D  &gt;&gt;&gt; NOVINKA &gt;&gt;&gt; Nemusíte mít mail</source>
        <translation>Send tips, bugs, ideas and anything else here! =D  &gt;&gt;&gt; NEW &gt;&gt;&gt; No mail account needed</translation>
    </message>
    <message>
        <source>Domovská stránka: </source>
        <translation>Home page: </translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>blinkora::CpuRamPage</name>
    <message>
        <source>CPU:</source>
        <translation>CPU:</translation>
    </message>
    <message>
        <source>RAM:</source>
        <translation>RAM:</translation>
    </message>
    <message>
        <source>Podmínky:</source>
        <translation>Conditions:</translation>
    </message>
    <message>
        <source>CPU &gt; RAM</source>
        <translation>CPU &gt; RAM</translation>
    </message>
    <message>
        <source>RAM &gt; CPU</source>
        <translation>RAM &gt; CPU</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Spustit</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Zastavit</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>VSE: průměr všech procesorů, MAX: nejvytíženější procesor (CPU je první procesor)</source>
        <translation>VSE: the mean of all processors, MAX: the busiest processor (CPU is the first processor)</translation>
    </message>
    <message>
        <source>VSE: %1%  MAX: %2%</source>
        <translation>VSE: %1%  MAX: %2%</translation>
    </message>
</context>
<context>
    <name>blinkora::CustomPage</name>
    <message>
        <source>Vyberte schéma a pak kliněte na šipku &quot;Vložit do sestavy&quot;</source>
        <translation>Choose a scheme, then click the arrow &quot;Insert into the sequence&quot;</translation>
    </message>
    <message>
        <source>Vložit do sestavy</source>
        <translation>Insert into the sequence</translation>
    </message>
    <message>
        <source>Přidat soubor do sestavy</source>
        <translation>Add a file to the sequence</translation>
    </message>
    <message>
        <source>Nahrát jako sestavu</source>
        <translation>Load as the sequence</translation>
    </message>
    <message>
        <source>Smazat řádky sestavy</source>
        <translation>Delete sequence rows</translation>
    </message>
    <message>
        <source>Smazat řádky</source>
        <translation>Delete rows</translation>
    </message>
    <message>
        <source>Uložit sestavu</source>
        <translation>Save sequence</translation>
    </message>
    <message>
        <source>Uložit sestavu do souboru</source>
        <translation>Save the sequence to a file</translation>
    </message>
    <message>
        <source>+ Přidat</source>
        <translation>+ Add</translation>
    </message>
    <message>
        <source>- Smazat</source>
        <translation>- Delete</translation>
    </message>
    <message>
        <source>Upravit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Quick editor</source>
        <translation>Quick editor</translation>
    </message>
    <message>
        <source>Přehrát dolů</source>
        <translation>Play down</translation>
    </message>
    <message>
        <source>Start směr DOLŮ</source>
        <translation>Start DOWNWARDS</translation>
    </message>
    <message>
        <source>Přehrát nahoru</source>
        <translation>Play up</translation>
    </message>
    <message>
        <source>Start směr NAHORU</source>
        <translation>Start UPWARDS</translation>
    </message>
    <message>
        <source>Stopnout</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Název schémata</source>
        <translation>Scheme name</translation>
    </message>
    <message>
        <source>Název:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Nové schéma</source>
        <translation>New scheme</translation>
    </message>
    <message>
        <source>Není vybrán žádný řádek !</source>
        <translation>No row is selected!</translation>
    </message>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Po Stop zhasnout</source>
        <translation>Dark after Stop</translation>
    </message>
    <message>
        <source>Když se kterýkoli režim zastaví, poslat OffFormat a pustit síťový pásek: řadič (WLED) se po své prodlevě vrátí ke svým efektům</source>
        <translation>When any mode stops, send the off state and let go of a network strip: its controller (WLED) goes back to its own effects after its timeout</translation>
    </message>
    <message>
        <source>Předvolby…</source>
        <translation>Presets…</translation>
    </message>
    <message>
        <source>Uložené vzhledy pásku: vyvolat, uložit současný, přejmenovat, smazat</source>
        <translation>Saved looks of the strip: recall one, save the current one, rename, delete</translation>
    </message>
</context>
<context>
    <name>blinkora::KeyboardPage</name>
    <message>
        <source>Zhasnout každých:</source>
        <translation>Turn off every:</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Klávesy: jádro (%1)</source>
        <translation>Keys: kernel (%1)</translation>
    </message>
    <message>
        <source>Klávesy: XInput2 (X11)</source>
        <translation>Keys: XInput2 (X11)</translation>
    </message>
    <message>
        <source>Klávesy: </source>
        <translation>Keys: </translation>
    </message>
    <message>
        <source>Podmínky:</source>
        <translation>Conditions:</translation>
    </message>
    <message>
        <source>Zjistit číslo klávesy</source>
        <translation>Find a key&apos;s number</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Spustit</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Zastavit</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Zhasnout až od bliknutí</source>
        <translation>Count from each flash</translation>
    </message>
    <message>
        <source>Interval „Zhasnout každých“ počítat od posledního bliknutí, takže každé bliknutí trvá celý interval</source>
        <translation>Count the “Turn off every” interval from the last flash, so that every flash lasts the whole interval</translation>
    </message>
</context>
<context>
    <name>blinkora::MusicPage</name>
    <message>
        <source>Podmínky:</source>
        <translation>Conditions:</translation>
    </message>
    <message>
        <source>Max. hodnota</source>
        <translation>Max. value</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Spustit hudbu</source>
        <translation>Start music</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Zastavit hudbu</source>
        <translation>Stop music</translation>
    </message>
    <message>
        <source>Music timer:</source>
        <translation>Music timer:</translation>
    </message>
    <message>
        <source>Max hodnota:</source>
        <translation>Max value:</translation>
    </message>
    <message>
        <source>Velikost zásobníku:</source>
        <translation>Buffer size:</translation>
    </message>
    <message>
        <source>Obnovovací kmitočet:</source>
        <translation>Sample rate:</translation>
    </message>
    <message>
        <source>Počet zásobníků:</source>
        <translation>Buffer count:</translation>
    </message>
    <message>
        <source>Bitová délka:</source>
        <translation>Bit depth:</translation>
    </message>
    <message>
        <source>bits</source>
        <translation>bits</translation>
    </message>
    <message>
        <source>Wave zařízení:</source>
        <translation>Wave device:</translation>
    </message>
    <message>
        <source>Přírustek:</source>
        <translation>Gain:</translation>
    </message>
    <message>
        <source>Basy (BAS)</source>
        <translation>Bass (BAS)</translation>
    </message>
    <message>
        <source>Středy (STR)</source>
        <translation>Mids (STR)</translation>
    </message>
    <message>
        <source>Výšky (VYS)</source>
        <translation>Treble (VYS)</translation>
    </message>
    <message>
        <source>Rytmus (TEP)</source>
        <translation>Beat (TEP)</translation>
    </message>
    <message>
        <source>Tempo (BPM)</source>
        <translation>Tempo (BPM)</translation>
    </message>
    <message>
        <source>Automatické zesílení</source>
        <translation>Automatic gain</translation>
    </message>
    <message>
        <source>Úrovně BAS, STR a VYS podle hlasitosti posledních sekund</source>
        <translation>BAS, STR and VYS levels scaled to the loudness of the last seconds</translation>
    </message>
    <message>
        <source>-1 výchozí vstup</source>
        <translation>-1 default input</translation>
    </message>
    <message>
        <source>-2 co hraje počítač</source>
        <translation>-2 what the computer plays</translation>
    </message>
    <message>
        <source>Wave zařízení: </source>
        <translation>Wave devices: </translation>
    </message>
    <message>
        <source>Zpoždění:</source>
        <translation>Delay:</translation>
    </message>
</context>
<context>
    <name>blinkora::SettingsPage</name>
    <message>
        <source>Počet LEDek:</source>
        <translation>LED count:</translation>
    </message>
    <message>
        <source>„%1“ není celé číslo, počet LEDek zůstává %2.</source>
        <translation>“%1” is not a whole number; the LED count stays %2.</translation>
    </message>
    <message>
        <source>Off formát:</source>
        <translation>Off state:</translation>
    </message>
    <message>
        <source>Plugin:</source>
        <translation>Plug-in:</translation>
    </message>
    <message>
        <source>Vybrat plugin</source>
        <translation>Choose plug-in</translation>
    </message>
    <message>
        <source>Kliknutím sem ,vyberte výchozí plugin</source>
        <translation>Click here to choose the default plug-in</translation>
    </message>
    <message>
        <source>Nastavit</source>
        <translation>Configure</translation>
    </message>
    <message>
        <source>Tímto tlačítkem nastavíte vlastnosti výchozího pluginu</source>
        <translation>Sets up the properties of the default plug-in</translation>
    </message>
    <message>
        <source>Při vypnutí poslat OffFormat</source>
        <translation>Send the off state at the end</translation>
    </message>
    <message>
        <source>Barva pozadí:</source>
        <translation>Background:</translation>
    </message>
    <message>
        <source>Barvy LED diod:</source>
        <translation>LED colours:</translation>
    </message>
    <message>
        <source>Jas LED (%):</source>
        <translation>Brightness:</translation>
    </message>
    <message>
        <source>Jas barev, které dostane plugin barevného pásku</source>
        <translation>Brightness of the colours an RGB strip plug-in gets</translation>
    </message>
    <message>
        <source>Gama:</source>
        <translation>Gamma:</translation>
    </message>
    <message>
        <source>Korekce gama pro plugin barevného pásku; 1,0 pro řadič, který ji dělá sám</source>
        <translation>Gamma correction for an RGB strip plug-in; 1.0 for a controller that does it itself</translation>
    </message>
    <message>
        <source>Start aplikace:</source>
        <translation>Program start:</translation>
    </message>
    <message>
        <source>Minimalizovat</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Nastavit na start PC</source>
        <translation>Start with the computer</translation>
    </message>
    <message>
        <source>Odstranit ze startu PC</source>
        <translation>Do not start with the computer</translation>
    </message>
    <message>
        <source>Spustit:</source>
        <translation>Run:</translation>
    </message>
    <message>
        <source>nic</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>Aktualizovat</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Externí okno:</source>
        <translation>External window:</translation>
    </message>
    <message>
        <source>Zobrazovat stav v externím okně</source>
        <translation>Show the external window</translation>
    </message>
    <message>
        <source>Nechat externí okno nad ostatními</source>
        <translation>Keep the external window on top</translation>
    </message>
    <message>
        <source>Průhlednost (Win2000,WinXP):</source>
        <translation>Opacity:</translation>
    </message>
    <message>
        <source>Webový ovladač</source>
        <translation>Web remote</translation>
    </message>
    <message>
        <source>Stránka a API pro telefon nebo jiný počítač</source>
        <translation>A page and an API for a phone or another computer</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Z místní sítě</source>
        <translation>From the LAN</translation>
    </message>
    <message>
        <source>Naslouchat na všech sítích počítače; každý pak potřebuje klíč z adresy</source>
        <translation>Listen on all of the computer&apos;s networks; everyone then needs the key from the address</translation>
    </message>
    <message>
        <source>Nový klíč</source>
        <translation>New key</translation>
    </message>
    <message>
        <source>Vytvořit nový klíč: kdo měl starý, už se nepřipojí</source>
        <translation>Make a new key: whoever had the old one can no longer connect</translation>
    </message>
    <message>
        <source>Tuto adresu otevřete v prohlížeči telefonu nebo počítače</source>
        <translation>Open this address in the browser of a phone or computer</translation>
    </message>
    <message>
        <source>Webový ovladač neběží</source>
        <translation>The web remote is not running</translation>
    </message>
    <message>
        <source>Stáhnout aktualizaci pro aplikaci Blinkora</source>
        <translation>Download an update of Blinkora</translation>
    </message>
    <message>
        <source>RAR soubory (*.rar)</source>
        <translation>RAR files (*.rar)</translation>
    </message>
    <message>
        <source>Písmeno %1 ve stavu LED; kliknutím změníte jeho barvu</source>
        <translation>The letter %1 in an LED state; click to change its colour</translation>
    </message>
    <message>
        <source>Výchozí paleta</source>
        <translation>Default palette</translation>
    </message>
    <message>
        <source>Výchozí paleta: vrátit všem písmenům palety jejich výchozí barvy</source>
        <translation>Default palette: give every palette letter its default colour again</translation>
    </message>
    <message>
        <source>Vybraný výstup: %1</source>
        <translation>The chosen output: %1</translation>
    </message>
    <message>
        <source>Není vybrán žádný plugin</source>
        <translation>No plug-in is chosen</translation>
    </message>
    <message>
        <source>Dalších výstupů: %1</source>
        <translation>Further outputs: %1</translation>
    </message>
    <message>
        <source>Plugin %1 (ze Settings.ini) nebyl nalezen.</source>
        <translation>Plug-in %1 (from Settings.ini) was not found.</translation>
    </message>
    <message>
        <source>Jméno přijímače %1 nelze najít: %2</source>
        <translation>The receiver&apos;s name %1 cannot be found: %2</translation>
    </message>
    <message>
        <source>QR kód adresy s klíčem: naskenujte ho telefonem</source>
        <translation>The QR code of the address with the key: scan it with the phone</translation>
    </message>
    <message>
        <source>Webový ovladač v telefonu</source>
        <translation>The web remote on a phone</translation>
    </message>
    <message>
        <source>Naskenujte kód fotoaparátem telefonu, nebo otevřete adresu:</source>
        <translation>Scan the code with the phone&apos;s camera, or open the address:</translation>
    </message>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Home Assistant…</source>
        <translation>Home Assistant…</translation>
    </message>
    <message>
        <source>Připojení k brokeru MQTT, přes který Blinkoru ovládá Home Assistant</source>
        <translation>The connection to the MQTT broker through which Home Assistant controls Blinkora</translation>
    </message>
    <message>
        <source>Zapnout přístup z místní sítě</source>
        <translation>Let the local network in</translation>
    </message>
    <message>
        <source>Webový ovladač teď naslouchá jen tomuto počítači: telefon adresu &lt;tt&gt;%1&lt;/tt&gt; neotevře. Zapněte přístup z místní sítě; každý pak potřebuje klíč, který kód nese.</source>
        <translation>The web remote listens to this computer alone now: a phone cannot open the address &lt;tt&gt;%1&lt;/tt&gt;. Let the local network in; everyone then needs the key that the code carries.</translation>
    </message>
    <message>
        <source>Přechod:</source>
        <translation>Transition:</translation>
    </message>
</context>
<context>
    <name>blinkora::TAddItm</name>
    <message>
        <source>Nastavit interval:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>Nastavit diody:</source>
        <translation>LEDs:</translation>
    </message>
    <message>
        <source>Přidat</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Přidat položku</source>
        <translation>Add a row</translation>
    </message>
    <message>
        <source>Rozsvícené LEDky</source>
        <translation>Lit LEDs</translation>
    </message>
    <message>
        <source>Písmeno %1: tato barva palety pro vybrané LEDky</source>
        <translation>The letter %1: this palette colour for the selected LEDs</translation>
    </message>
    <message>
        <source>Efekt:</source>
        <translation>Effect:</translation>
    </message>
    <message>
        <source>Vložit</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>Efekt do řádku podmínek</source>
        <translation>An effect for a condition line</translation>
    </message>
    <message>
        <source>Hodnota režimu, kterou parametr sleduje (převedená na jeho rozsah)</source>
        <translation>The mode&apos;s value the parameter follows (scaled to its range)</translation>
    </message>
    <message>
        <source>dopředu</source>
        <translation>forward</translation>
    </message>
    <message>
        <source>pozpátku</source>
        <translation>reverse</translation>
    </message>
    <message>
        <source>celý pásek (např. 1-75)</source>
        <translation>the whole strip (e.g. 1-75)</translation>
    </message>
    <message>
        <source>Přidat barvu palety %1</source>
        <translation>Add the palette colour %1</translation>
    </message>
</context>
<context>
    <name>blinkora::TMainForm</name>
    <message>
        <source>Skrýt do oznamovací oblasti</source>
        <translation>Hide in the notification area</translation>
    </message>
    <message>
        <source>Výběr akcí</source>
        <translation>Choose an action</translation>
    </message>
    <message>
        <source>Nastavení</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Nápověda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Nastavení aplikace</source>
        <translation>Program settings</translation>
    </message>
    <message>
        <source>Probíhající formát</source>
        <translation>The state being shown</translation>
    </message>
    <message>
        <source>Rozsvícené LEDky</source>
        <translation>Lit LEDs</translation>
    </message>
    <message>
        <source>Zastavit vše</source>
        <translation>Stop everything</translation>
    </message>
    <message>
        <source>Zobrazit okno</source>
        <translation>Show the window</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Ukončit Blinkora</source>
        <translation>Quit Blinkora</translation>
    </message>
    <message>
        <source>Zadejte formát</source>
        <translation>Enter a state</translation>
    </message>
    <message>
        <source>Formát:</source>
        <translation>State:</translation>
    </message>
</context>
<context>
    <name>blinkora::TQED</name>
    <message>
        <source>Pokračovat</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>QuickEditor</source>
        <translation>Quick editor</translation>
    </message>
    <message>
        <source>Řádky sestavy</source>
        <translation>The light show&apos;s rows</translation>
    </message>
</context>
<context>
    <name>blinkora::TSl</name>
    <message>
        <source>Rozsvícené LEDky</source>
        <translation>Lit LEDs</translation>
    </message>
</context>
<context>
    <name>blinkora::TfrmDownloader</name>
    <message>
        <source>Začít stahovat</source>
        <translation>Start download</translation>
    </message>
    <message>
        <source>Zastavit</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Pokračovat</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Aktualizace</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Zdroj:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>Cíl:</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source>Stav:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Průběh:</source>
        <translation>Progress:</translation>
    </message>
    <message>
        <source>Staženo</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>Chyba: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Zrušeno</source>
        <translation>Cancelled</translation>
    </message>
</context>
<context>
    <name>blinkora::TfrmKey</name>
    <message>
        <source>Test klávesy</source>
        <translation>Key test</translation>
    </message>
    <message>
        <source>1-Levý tlač.</source>
        <translation>1-Left button</translation>
    </message>
    <message>
        <source>2-Pravý tlač.</source>
        <translation>2-Right button</translation>
    </message>
</context>
<context>
    <name>blinkora::TfrmMailSend</name>
    <message>
        <source>Text zprávy</source>
        <translation>Message text</translation>
    </message>
    <message>
        <source>Odeslat</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Odeslání mailu</source>
        <translation>Send a mail</translation>
    </message>
    <message>
        <source>Vaše jméno nebo m@il:</source>
        <translation>Your name or e-m@il:</translation>
    </message>
    <message>
        <source>Přemět m@ilu:</source>
        <translation>Subject:</translation>
    </message>
    <message>
        <source>E-m@il byl úspěšně odeslán !</source>
        <translation>The e-m@il was sent!</translation>
    </message>
    <message>
        <source>E-m@il NEBYL odeslán !!! Vyskytla se chyba !!!</source>
        <translation>The e-m@il was NOT sent!!! An error occurred!!!</translation>
    </message>
</context>
<context>
    <name>blinkora::TfrmMqtt</name>
    <message>
        <source>Home Assistant (MQTT)</source>
        <translation>Home Assistant (MQTT)</translation>
    </message>
    <message>
        <source>Připojit se k brokeru MQTT</source>
        <translation>Connect to an MQTT broker</translation>
    </message>
    <message>
        <source>např. homeassistant.local</source>
        <translation>e.g. homeassistant.local</translation>
    </message>
    <message>
        <source>Broker:</source>
        <translation>Broker:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Uživatel:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Heslo:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Smazat uložené heslo</source>
        <translation>Delete the saved password</translation>
    </message>
    <message>
        <source>Šifrovat (TLS)</source>
        <translation>Encrypt (TLS)</translation>
    </message>
    <message>
        <source>prázdné: certifikáty systému</source>
        <translation>empty: the system&apos;s certificates</translation>
    </message>
    <message>
        <source>Vybrat soubor certifikační autority</source>
        <translation>Choose the certificate authority file</translation>
    </message>
    <message>
        <source>Certifikační autorita brokera</source>
        <translation>The broker&apos;s certificate authority</translation>
    </message>
    <message>
        <source>Certifikáty (*.crt *.pem);;Všechny soubory (*)</source>
        <translation>Certificates (*.crt *.pem);;All files (*)</translation>
    </message>
    <message>
        <source>Certifikační autorita:</source>
        <translation>Certificate authority:</translation>
    </message>
    <message>
        <source>Předpona témat:</source>
        <translation>Topic prefix:</translation>
    </message>
    <message>
        <source>Ohlásit se Home Assistantu (discovery)</source>
        <translation>Announce to Home Assistant (discovery)</translation>
    </message>
    <message>
        <source>Použít</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>uloženo; prázdné pole ho ponechá</source>
        <translation>saved; an empty field keeps it</translation>
    </message>
</context>
<context>
    <name>blinkora::TfrmPresets</name>
    <message>
        <source>Předvolby</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Vyvolat</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>Uložit současný vzhled jako…</source>
        <translation>Save the current look as…</translation>
    </message>
    <message>
        <source>Přejmenovat…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>Smazat</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Uložit vzhled</source>
        <translation>Save the look</translation>
    </message>
    <message>
        <source>Jméno předvolby (písmena, číslice, - a _):</source>
        <translation>The preset&apos;s name (letters, digits, - and _):</translation>
    </message>
    <message>
        <source>Předvolba %1 už je. Nahradit ji?</source>
        <translation>The preset %1 exists already. Replace it?</translation>
    </message>
    <message>
        <source>Přejmenovat předvolbu</source>
        <translation>Rename the preset</translation>
    </message>
    <message>
        <source>Nové jméno:</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>Smazat předvolbu</source>
        <translation>Delete the preset</translation>
    </message>
    <message>
        <source>Smazat předvolbu %1?</source>
        <translation>Delete the preset %1?</translation>
    </message>
</context>
</TS>
