Sample list, data file C.
--------D-2130-------------------------------
INT 21 - DOS - GET VERSION (SAMPLE)
	AH = 30h
Return: AL = major version
	AH = minor version
--------D-213C-------------------------------
INT 21 - DOS 2+ - "CREAT" - CREATE OR TRUNCATE FILE (SAMPLE)
	AH = 3Ch
	CX = file attributes (see #01401)
	DS:DX -> ASCIZ filename
Return: CF clear if successful
	    AX = file handle
	CF set on error
	    AX = error code (see #01680 at AH=59h)
SeeAlso: AH=3Dh,AX=4301h,INT 2F/AX=1116h
--------D-213D-------------------------------
INT 21 - DOS 2+ - "OPEN" - OPEN EXISTING FILE (SAMPLE)
	AH = 3Dh
	AL = access and sharing modes (see #01402)
	DS:DX -> ASCIZ filename
Return: CF clear if successful
	    AX = file handle
	CF set on error
	    AX = error code (see #01680 at AH=59h)
SeeAlso: AH=3Ch,AH=3Dh"SampleNet",AX=4400h,INT 2F/AX=1116h

Bitfields for access and sharing modes:
Bit(s)	Description	(Table 01402)
 2-0	access mode (000 read, 001 write, 010 read/write)
 7	inheritance (set: private to this process)
--------N-213D-------------------------------
INT 21 - SampleNet - OPEN SHARED FILE (SAMPLE)
	AH = 3Dh
	DS:DX -> ASCIZ name of the shared file
Return: as for the DOS call (see #01402)
SeeAlso: AH=3Dh
--------D-214301-----------------------------
INT 21 - DOS 2+ - SET FILE ATTRIBUTES (SAMPLE)
	AX = 4301h
	CX = new attributes (see #01401)
	DS:DX -> ASCIZ filename
Return: CF clear if successful
SeeAlso: AH=3Ch,AH=44h

Bitfields for file attributes:
Bit(s)	Description	(Table 01401)
 0	read-only
 1	hidden
 5	archive
--------D-214400-----------------------------
INT 21 - DOS 2+ - IOCTL - GET DEVICE INFORMATION (SAMPLE)
	AH = 44h
	AL = 00h
	BX = handle
Return: DX = device information word
SeeAlso: AX=4301h,INT 10
--------D-2159-------------------------------
INT 21 - DOS 3.0+ - GET EXTENDED ERROR INFORMATION (SAMPLE)
	AH = 59h
	BX = 0000h
Return: AX = extended error code (see #01680)
SeeAlso: AH=3Ch,AH=3Dh

(Table 01680)
Values for DOS extended error code:
 01h	function number invalid
 02h	file not found
 05h	access denied
--------N-21E2--SF09-------------------------
INT 21 - SampleNet - MESSAGE SERVICES - SEND BROADCAST MESSAGE (SAMPLE)
	AH = E2h subfn 09h
	DS:SI -> request buffer
Return: AL = status
SeeAlso: AH=E2h/SF=0Ah
--------N-21E2--SF0A-------------------------
INT 21 - SampleNet - MESSAGE SERVICES - GET BROADCAST MESSAGE (SAMPLE)
	AH = E2h subfn 0Ah
	DS:SI -> request buffer
Return: AL = status
SeeAlso: AH=E2h/SF=09h,AX=F244h/SF=01h,AX=F2XXh/SF=XXh,AH=3Dh"SampleNet"
SeeAlso: INT 10,INT 16/AH=00h,#01402,PORT 0060h,MEM 0040h:0017h,MSR 0000001Bh
SeeAlso: AH=77h,INT 2F/AX=1116h (redirector)
--------N-21F244SF0001-----------------------
INT 21 - SampleNet 4 - DIRECTORY SERVICES - READ ENTRY (SAMPLE)
	AX = F244h
	SF = 0001h
Return: AL = status
SeeAlso: AX=F244h/SF=02h
--------N-21F244SF0002-----------------------
INT 21 - SampleNet 4 - DIRECTORY SERVICES - WRITE ENTRY (SAMPLE)
	AX = F244h
	SF = 0002h
Return: AL = status
SeeAlso: AX=F244h/SF=01h,AH=E2h
--------N-2F1116-----------------------------
INT 2F - DOS 4+ - NETWORK REDIRECTOR - OPEN EXISTING FILE (SAMPLE)
	AX = 1116h
	SS = DOS data segment
Return: CF clear if successful
Notes:	the open mode is the one of the DOS call (see #01402 at INT 21/AH=3Dh)
	the sample driver keeps its codes in the multiplex table (see #02001)
SeeAlso: INT 21/AH=3Dh
--------D-2FFF-------------------------------
INT 2F - MULTIPLEX - SAMPLE FUNCTION TABLE
Desc:	this entry is long enough to be split into parts
	00h	sample function   0: reserved for the example driver, returns CF set
	01h	sample function   1: reserved for the example driver, returns CF set
	02h	sample function   2: reserved for the example driver, returns CF set
	03h	sample function   3: reserved for the example driver, returns CF set
	04h	sample function   4: reserved for the example driver, returns CF set
	05h	sample function   5: reserved for the example driver, returns CF set
	06h	sample function   6: reserved for the example driver, returns CF set
	07h	sample function   7: reserved for the example driver, returns CF set
	08h	sample function   8: reserved for the example driver, returns CF set
	09h	sample function   9: reserved for the example driver, returns CF set
	0Ah	sample function  10: reserved for the example driver, returns CF set
	0Bh	sample function  11: reserved for the example driver, returns CF set
	0Ch	sample function  12: reserved for the example driver, returns CF set
	0Dh	sample function  13: reserved for the example driver, returns CF set
	0Eh	sample function  14: reserved for the example driver, returns CF set
	0Fh	sample function  15: reserved for the example driver, returns CF set
	10h	sample function  16: reserved for the example driver, returns CF set
	11h	sample function  17: reserved for the example driver, returns CF set
	12h	sample function  18: reserved for the example driver, returns CF set
	13h	sample function  19: reserved for the example driver, returns CF set
	14h	sample function  20: reserved for the example driver, returns CF set
	15h	sample function  21: reserved for the example driver, returns CF set
	16h	sample function  22: reserved for the example driver, returns CF set
	17h	sample function  23: reserved for the example driver, returns CF set
	18h	sample function  24: reserved for the example driver, returns CF set
	19h	sample function  25: reserved for the example driver, returns CF set
	1Ah	sample function  26: reserved for the example driver, returns CF set
	1Bh	sample function  27: reserved for the example driver, returns CF set
	1Ch	sample function  28: reserved for the example driver, returns CF set
	1Dh	sample function  29: reserved for the example driver, returns CF set
	1Eh	sample function  30: reserved for the example driver, returns CF set
	1Fh	sample function  31: reserved for the example driver, returns CF set
	20h	sample function  32: reserved for the example driver, returns CF set
	21h	sample function  33: reserved for the example driver, returns CF set
	22h	sample function  34: reserved for the example driver, returns CF set
	23h	sample function  35: reserved for the example driver, returns CF set
	24h	sample function  36: reserved for the example driver, returns CF set
	25h	sample function  37: reserved for the example driver, returns CF set
	26h	sample function  38: reserved for the example driver, returns CF set
	27h	sample function  39: reserved for the example driver, returns CF set
	28h	sample function  40: reserved for the example driver, returns CF set
	29h	sample function  41: reserved for the example driver, returns CF set
	2Ah	sample function  42: reserved for the example driver, returns CF set
	2Bh	sample function  43: reserved for the example driver, returns CF set
	2Ch	sample function  44: reserved for the example driver, returns CF set
	2Dh	sample function  45: reserved for the example driver, returns CF set
	2Eh	sample function  46: reserved for the example driver, returns CF set
	2Fh	sample function  47: reserved for the example driver, returns CF set
	30h	sample function  48: reserved for the example driver, returns CF set
	31h	sample function  49: reserved for the example driver, returns CF set
	32h	sample function  50: reserved for the example driver, returns CF set
	33h	sample function  51: reserved for the example driver, returns CF set
	34h	sample function  52: reserved for the example driver, returns CF set
	35h	sample function  53: reserved for the example driver, returns CF set
	36h	sample function  54: reserved for the example driver, returns CF set
	37h	sample function  55: reserved for the example driver, returns CF set
	38h	sample function  56: reserved for the example driver, returns CF set
	39h	sample function  57: reserved for the example driver, returns CF set
	3Ah	sample function  58: reserved for the example driver, returns CF set
	3Bh	sample function  59: reserved for the example driver, returns CF set
	3Ch	sample function  60: reserved for the example driver, returns CF set
	3Dh	sample function  61: reserved for the example driver, returns CF set
	3Eh	sample function  62: reserved for the example driver, returns CF set
	3Fh	sample function  63: reserved for the example driver, returns CF set
	40h	sample function  64: reserved for the example driver, returns CF set
	41h	sample function  65: reserved for the example driver, returns CF set
	42h	sample function  66: reserved for the example driver, returns CF set
	43h	sample function  67: reserved for the example driver, returns CF set
	44h	sample function  68: reserved for the example driver, returns CF set
	45h	sample function  69: reserved for the example driver, returns CF set
	46h	sample function  70: reserved for the example driver, returns CF set
	47h	sample function  71: reserved for the example driver, returns CF set
	48h	sample function  72: reserved for the example driver, returns CF set
	49h	sample function  73: reserved for the example driver, returns CF set
	4Ah	sample function  74: reserved for the example driver, returns CF set
	4Bh	sample function  75: reserved for the example driver, returns CF set
	4Ch	sample function  76: reserved for the example driver, returns CF set
	4Dh	sample function  77: reserved for the example driver, returns CF set
	4Eh	sample function  78: reserved for the example driver, returns CF set
	4Fh	sample function  79: reserved for the example driver, returns CF set
	50h	sample function  80: reserved for the example driver, returns CF set
	51h	sample function  81: reserved for the example driver, returns CF set
	52h	sample function  82: reserved for the example driver, returns CF set
	53h	sample function  83: reserved for the example driver, returns CF set
	54h	sample function  84: reserved for the example driver, returns CF set
	55h	sample function  85: reserved for the example driver, returns CF set
	56h	sample function  86: reserved for the example driver, returns CF set
	57h	sample function  87: reserved for the example driver, returns CF set
	58h	sample function  88: reserved for the example driver, returns CF set
	59h	sample function  89: reserved for the example driver, returns CF set
	5Ah	sample function  90: reserved for the example driver, returns CF set
	5Bh	sample function  91: reserved for the example driver, returns CF set
	5Ch	sample function  92: reserved for the example driver, returns CF set
	5Dh	sample function  93: reserved for the example driver, returns CF set
	5Eh	sample function  94: reserved for the example driver, returns CF set
	5Fh	sample function  95: reserved for the example driver, returns CF set
	60h	sample function  96: reserved for the example driver, returns CF set
	61h	sample function  97: reserved for the example driver, returns CF set
	62h	sample function  98: reserved for the example driver, returns CF set
	63h	sample function  99: reserved for the example driver, returns CF set
	64h	sample function 100: reserved for the example driver, returns CF set
	65h	sample function 101: reserved for the example driver, returns CF set
	66h	sample function 102: reserved for the example driver, returns CF set
	67h	sample function 103: reserved for the example driver, returns CF set
	68h	sample function 104: reserved for the example driver, returns CF set
	69h	sample function 105: reserved for the example driver, returns CF set
	6Ah	sample function 106: reserved for the example driver, returns CF set
	6Bh	sample function 107: reserved for the example driver, returns CF set
	6Ch	sample function 108: reserved for the example driver, returns CF set
	6Dh	sample function 109: reserved for the example driver, returns CF set
	6Eh	sample function 110: reserved for the example driver, returns CF set
	6Fh	sample function 111: reserved for the example driver, returns CF set
	70h	sample function 112: reserved for the example driver, returns CF set
	71h	sample function 113: reserved for the example driver, returns CF set
	72h	sample function 114: reserved for the example driver, returns CF set
	73h	sample function 115: reserved for the example driver, returns CF set
	74h	sample function 116: reserved for the example driver, returns CF set
	75h	sample function 117: reserved for the example driver, returns CF set
	76h	sample function 118: reserved for the example driver, returns CF set
	77h	sample function 119: reserved for the example driver, returns CF set
	78h	sample function 120: reserved for the example driver, returns CF set
	79h	sample function 121: reserved for the example driver, returns CF set
	7Ah	sample function 122: reserved for the example driver, returns CF set
	7Bh	sample function 123: reserved for the example driver, returns CF set
	7Ch	sample function 124: reserved for the example driver, returns CF set
	7Dh	sample function 125: reserved for the example driver, returns CF set
	7Eh	sample function 126: reserved for the example driver, returns CF set
	7Fh	sample function 127: reserved for the example driver, returns CF set
	80h	sample function 128: reserved for the example driver, returns CF set
	81h	sample function 129: reserved for the example driver, returns CF set
	82h	sample function 130: reserved for the example driver, returns CF set
	83h	sample function 131: reserved for the example driver, returns CF set
	84h	sample function 132: reserved for the example driver, returns CF set
	85h	sample function 133: reserved for the example driver, returns CF set
	86h	sample function 134: reserved for the example driver, returns CF set
	87h	sample function 135: reserved for the example driver, returns CF set
	88h	sample function 136: reserved for the example driver, returns CF set
	89h	sample function 137: reserved for the example driver, returns CF set
	8Ah	sample function 138: reserved for the example driver, returns CF set
	8Bh	sample function 139: reserved for the example driver, returns CF set
	8Ch	sample function 140: reserved for the example driver, returns CF set
	8Dh	sample function 141: reserved for the example driver, returns CF set
	8Eh	sample function 142: reserved for the example driver, returns CF set
	8Fh	sample function 143: reserved for the example driver, returns CF set
	90h	sample function 144: reserved for the example driver, returns CF set
	91h	sample function 145: reserved for the example driver, returns CF set
	92h	sample function 146: reserved for the example driver, returns CF set
	93h	sample function 147: reserved for the example driver, returns CF set
	94h	sample function 148: reserved for the example driver, returns CF set
	95h	sample function 149: reserved for the example driver, returns CF set
	96h	sample function 150: reserved for the example driver, returns CF set
	97h	sample function 151: reserved for the example driver, returns CF set
	98h	sample function 152: reserved for the example driver, returns CF set
	99h	sample function 153: reserved for the example driver, returns CF set
	9Ah	sample function 154: reserved for the example driver, returns CF set
	9Bh	sample function 155: reserved for the example driver, returns CF set
	9Ch	sample function 156: reserved for the example driver, returns CF set
	9Dh	sample function 157: reserved for the example driver, returns CF set
	9Eh	sample function 158: reserved for the example driver, returns CF set
	9Fh	sample function 159: reserved for the example driver, returns CF set
	A0h	sample function 160: reserved for the example driver, returns CF set
	A1h	sample function 161: reserved for the example driver, returns CF set
	A2h	sample function 162: reserved for the example driver, returns CF set
	A3h	sample function 163: reserved for the example driver, returns CF set
	A4h	sample function 164: reserved for the example driver, returns CF set
	A5h	sample function 165: reserved for the example driver, returns CF set
	A6h	sample function 166: reserved for the example driver, returns CF set
	A7h	sample function 167: reserved for the example driver, returns CF set
	A8h	sample function 168: reserved for the example driver, returns CF set
	A9h	sample function 169: reserved for the example driver, returns CF set
	AAh	sample function 170: reserved for the example driver, returns CF set
	ABh	sample function 171: reserved for the example driver, returns CF set
	ACh	sample function 172: reserved for the example driver, returns CF set
	ADh	sample function 173: reserved for the example driver, returns CF set
	AEh	sample function 174: reserved for the example driver, returns CF set
	AFh	sample function 175: reserved for the example driver, returns CF set
	B0h	sample function 176: reserved for the example driver, returns CF set
	B1h	sample function 177: reserved for the example driver, returns CF set
	B2h	sample function 178: reserved for the example driver, returns CF set
	B3h	sample function 179: reserved for the example driver, returns CF set
	B4h	sample function 180: reserved for the example driver, returns CF set
	B5h	sample function 181: reserved for the example driver, returns CF set
	B6h	sample function 182: reserved for the example driver, returns CF set
	B7h	sample function 183: reserved for the example driver, returns CF set
	B8h	sample function 184: reserved for the example driver, returns CF set
	B9h	sample function 185: reserved for the example driver, returns CF set
	BAh	sample function 186: reserved for the example driver, returns CF set
	BBh	sample function 187: reserved for the example driver, returns CF set
	BCh	sample function 188: reserved for the example driver, returns CF set
	BDh	sample function 189: reserved for the example driver, returns CF set
	BEh	sample function 190: reserved for the example driver, returns CF set
	BFh	sample function 191: reserved for the example driver, returns CF set
	C0h	sample function 192: reserved for the example driver, returns CF set
	C1h	sample function 193: reserved for the example driver, returns CF set
	C2h	sample function 194: reserved for the example driver, returns CF set
	C3h	sample function 195: reserved for the example driver, returns CF set
	C4h	sample function 196: reserved for the example driver, returns CF set
	C5h	sample function 197: reserved for the example driver, returns CF set
	C6h	sample function 198: reserved for the example driver, returns CF set
	C7h	sample function 199: reserved for the example driver, returns CF set
	C8h	sample function 200: reserved for the example driver, returns CF set
	C9h	sample function 201: reserved for the example driver, returns CF set
	CAh	sample function 202: reserved for the example driver, returns CF set
	CBh	sample function 203: reserved for the example driver, returns CF set
	CCh	sample function 204: reserved for the example driver, returns CF set
	CDh	sample function 205: reserved for the example driver, returns CF set
	CEh	sample function 206: reserved for the example driver, returns CF set
	CFh	sample function 207: reserved for the example driver, returns CF set
	D0h	sample function 208: reserved for the example driver, returns CF set
	D1h	sample function 209: reserved for the example driver, returns CF set
	D2h	sample function 210: reserved for the example driver, returns CF set
	D3h	sample function 211: reserved for the example driver, returns CF set
	D4h	sample function 212: reserved for the example driver, returns CF set
	D5h	sample function 213: reserved for the example driver, returns CF set
	D6h	sample function 214: reserved for the example driver, returns CF set
	D7h	sample function 215: reserved for the example driver, returns CF set
	D8h	sample function 216: reserved for the example driver, returns CF set
	D9h	sample function 217: reserved for the example driver, returns CF set
	DAh	sample function 218: reserved for the example driver, returns CF set
	DBh	sample function 219: reserved for the example driver, returns CF set
	DCh	sample function 220: reserved for the example driver, returns CF set
	DDh	sample function 221: reserved for the example driver, returns CF set
	DEh	sample function 222: reserved for the example driver, returns CF set
	DFh	sample function 223: reserved for the example driver, returns CF set
	E0h	sample function 224: reserved for the example driver, returns CF set
	E1h	sample function 225: reserved for the example driver, returns CF set
	E2h	sample function 226: reserved for the example driver, returns CF set
	E3h	sample function 227: reserved for the example driver, returns CF set
	E4h	sample function 228: reserved for the example driver, returns CF set
	E5h	sample function 229: reserved for the example driver, returns CF set
	E6h	sample function 230: reserved for the example driver, returns CF set
	E7h	sample function 231: reserved for the example driver, returns CF set
	E8h	sample function 232: reserved for the example driver, returns CF set
	E9h	sample function 233: reserved for the example driver, returns CF set
	EAh	sample function 234: reserved for the example driver, returns CF set
	EBh	sample function 235: reserved for the example driver, returns CF set
	ECh	sample function 236: reserved for the example driver, returns CF set
	EDh	sample function 237: reserved for the example driver, returns CF set
	EEh	sample function 238: reserved for the example driver, returns CF set
	EFh	sample function 239: reserved for the example driver, returns CF set
	F0h	sample function 240: reserved for the example driver, returns CF set
	F1h	sample function 241: reserved for the example driver, returns CF set
	F2h	sample function 242: reserved for the example driver, returns CF set
	F3h	sample function 243: reserved for the example driver, returns CF set
	F4h	sample function 244: reserved for the example driver, returns CF set
	F5h	sample function 245: reserved for the example driver, returns CF set
	F6h	sample function 246: reserved for the example driver, returns CF set
	F7h	sample function 247: reserved for the example driver, returns CF set
	F8h	sample function 248: reserved for the example driver, returns CF set
	F9h	sample function 249: reserved for the example driver, returns CF set
	FAh	sample function 250: reserved for the example driver, returns CF set
	FBh	sample function 251: reserved for the example driver, returns CF set
	FCh	sample function 252: reserved for the example driver, returns CF set
	FDh	sample function 253: reserved for the example driver, returns CF set
	FEh	sample function 254: reserved for the example driver, returns CF set
	FFh	sample function 255: reserved for the example driver, returns CF set
(Table 02001)
Values for the second sample table:
	00h	second table, entry   0: also reserved for the example driver
	01h	second table, entry   1: also reserved for the example driver
	02h	second table, entry   2: also reserved for the example driver
	03h	second table, entry   3: also reserved for the example driver
	04h	second table, entry   4: also reserved for the example driver
	05h	second table, entry   5: also reserved for the example driver
	06h	second table, entry   6: also reserved for the example driver
	07h	second table, entry   7: also reserved for the example driver
	08h	second table, entry   8: also reserved for the example driver
	09h	second table, entry   9: also reserved for the example driver
	0Ah	second table, entry  10: also reserved for the example driver
	0Bh	second table, entry  11: also reserved for the example driver
	0Ch	second table, entry  12: also reserved for the example driver
	0Dh	second table, entry  13: also reserved for the example driver
	0Eh	second table, entry  14: also reserved for the example driver
	0Fh	second table, entry  15: also reserved for the example driver
	10h	second table, entry  16: also reserved for the example driver
	11h	second table, entry  17: also reserved for the example driver
	12h	second table, entry  18: also reserved for the example driver
	13h	second table, entry  19: also reserved for the example driver
	14h	second table, entry  20: also reserved for the example driver
	15h	second table, entry  21: also reserved for the example driver
	16h	second table, entry  22: also reserved for the example driver
	17h	second table, entry  23: also reserved for the example driver
	18h	second table, entry  24: also reserved for the example driver
	19h	second table, entry  25: also reserved for the example driver
	1Ah	second table, entry  26: also reserved for the example driver
	1Bh	second table, entry  27: also reserved for the example driver
	1Ch	second table, entry  28: also reserved for the example driver
	1Dh	second table, entry  29: also reserved for the example driver
	1Eh	second table, entry  30: also reserved for the example driver
	1Fh	second table, entry  31: also reserved for the example driver
	20h	second table, entry  32: also reserved for the example driver
	21h	second table, entry  33: also reserved for the example driver
	22h	second table, entry  34: also reserved for the example driver
	23h	second table, entry  35: also reserved for the example driver
	24h	second table, entry  36: also reserved for the example driver
	25h	second table, entry  37: also reserved for the example driver
	26h	second table, entry  38: also reserved for the example driver
	27h	second table, entry  39: also reserved for the example driver
	28h	second table, entry  40: also reserved for the example driver
	29h	second table, entry  41: also reserved for the example driver
	2Ah	second table, entry  42: also reserved for the example driver
	2Bh	second table, entry  43: also reserved for the example driver
	2Ch	second table, entry  44: also reserved for the example driver
	2Dh	second table, entry  45: also reserved for the example driver
	2Eh	second table, entry  46: also reserved for the example driver
	2Fh	second table, entry  47: also reserved for the example driver
	30h	second table, entry  48: also reserved for the example driver
	31h	second table, entry  49: also reserved for the example driver
	32h	second table, entry  50: also reserved for the example driver
	33h	second table, entry  51: also reserved for the example driver
	34h	second table, entry  52: also reserved for the example driver
	35h	second table, entry  53: also reserved for the example driver
	36h	second table, entry  54: also reserved for the example driver
	37h	second table, entry  55: also reserved for the example driver
	38h	second table, entry  56: also reserved for the example driver
	39h	second table, entry  57: also reserved for the example driver
	3Ah	second table, entry  58: also reserved for the example driver
	3Bh	second table, entry  59: also reserved for the example driver
	3Ch	second table, entry  60: also reserved for the example driver
	3Dh	second table, entry  61: also reserved for the example driver
	3Eh	second table, entry  62: also reserved for the example driver
	3Fh	second table, entry  63: also reserved for the example driver
	40h	second table, entry  64: also reserved for the example driver
	41h	second table, entry  65: also reserved for the example driver
	42h	second table, entry  66: also reserved for the example driver
	43h	second table, entry  67: also reserved for the example driver
	44h	second table, entry  68: also reserved for the example driver
	45h	second table, entry  69: also reserved for the example driver
	46h	second table, entry  70: also reserved for the example driver
	47h	second table, entry  71: also reserved for the example driver
	48h	second table, entry  72: also reserved for the example driver
	49h	second table, entry  73: also reserved for the example driver
	4Ah	second table, entry  74: also reserved for the example driver
	4Bh	second table, entry  75: also reserved for the example driver
	4Ch	second table, entry  76: also reserved for the example driver
	4Dh	second table, entry  77: also reserved for the example driver
	4Eh	second table, entry  78: also reserved for the example driver
	4Fh	second table, entry  79: also reserved for the example driver
	50h	second table, entry  80: also reserved for the example driver
	51h	second table, entry  81: also reserved for the example driver
	52h	second table, entry  82: also reserved for the example driver
	53h	second table, entry  83: also reserved for the example driver
	54h	second table, entry  84: also reserved for the example driver
	55h	second table, entry  85: also reserved for the example driver
	56h	second table, entry  86: also reserved for the example driver
	57h	second table, entry  87: also reserved for the example driver
	58h	second table, entry  88: also reserved for the example driver
	59h	second table, entry  89: also reserved for the example driver
	5Ah	second table, entry  90: also reserved for the example driver
	5Bh	second table, entry  91: also reserved for the example driver
	5Ch	second table, entry  92: also reserved for the example driver
	5Dh	second table, entry  93: also reserved for the example driver
	5Eh	second table, entry  94: also reserved for the example driver
	5Fh	second table, entry  95: also reserved for the example driver
	60h	second table, entry  96: also reserved for the example driver
	61h	second table, entry  97: also reserved for the example driver
	62h	second table, entry  98: also reserved for the example driver
	63h	second table, entry  99: also reserved for the example driver
SeeAlso: INT 21/AH=30h
--------!----Section-------------------------
