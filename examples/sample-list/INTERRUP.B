Sample list, data file B. Its preamble ends at its first entry header.
--------V-1000-------------------------------
INT 10 - VIDEO - SET MODE (SAMPLE)
	AH = 00h
	AL = mode number
Return: nothing
Range:	modes 00h to 13h in this sample
Index:	video mode
BUG:	the sample BIOS forgets to clear the screen in mode 07h
--------V-100E-------------------------------
INT 10 - VIDEO - TELETYPE OUTPUT (SAMPLE)
	AH = 0Eh
	AL = character to write
Return: nothing
SEEALSO: this label is upper case, so it stays plain
 SeeAlso: this one starts with a blank, so it stays plain too
SeeAlso: AH=00h
--------B-16---------------------------------
INT 16 - KEYBOARD - READ KEY (SAMPLE)
	AH = 00h
Return: AH = scan code
	AL = character
--------!----Section-------------------------
