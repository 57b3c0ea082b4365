ngc patterns.ngs threads.ngs con.ngs colours.ngs
ngml notes.lnk
