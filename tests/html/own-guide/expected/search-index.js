var searchIndex = {"pages": [
["Weaving/Patterns","Patterns"],
["Weaving/Array","Array"],
["Weaving/ARRAY-2","ARRAY"],
["Weaving/Box-drawing","Box drawing: ╔═╗"],
["Weaving/A-very-long-item-text-that-runs-on-well","A very long item text that runs on well past the forty bytes a page name may hold"],
["Weaving/Threads","Threads"],
["Weaving/Warp","Warp"],
["Weaving/Weft","Weft"],
["Weaving/Selvage","Selvage"],
["Odds-Ends/CON-2","CON"],
["Odds-Ends/Colours","Colours <&>"]
],
"tables": [
]};
