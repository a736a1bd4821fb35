" Beatsmith drum patterns: the .drum files of BEATSMITH.EXE.
autocmd BufNewFile,BufRead *.drum setfiletype drum
