var searchIndex = {"pages": [
"Weaving",
"Patterns	Patterns",
"Array	Array",
"ARRAY-2	ARRAY",
"Box-drawing	Box drawing: ╔═╗",
"A-very-long-item-text-that-runs-on-well	A very long item text that runs on well past the forty bytes a page name may hold",
"Threads	Threads",
"Warp	Warp",
"Weft	Weft",
"Selvage	Selvage",
"Heddles	Heddles",
"Shuttle	Shuttle",
"Odds-Ends",
"CON-2	CON",
"Colours	Colours <&>"
],
"tables": [
],
"shards": "search_index/",
"words": [""],
"lines": [1]};
