#TITLE Overlaps, comments and blanks
#TIMERES 100

0:00:01.00 0:00:03.00 D {Ann} First\nline
0:00:02.00 0:00:04.00 D Second, no actor braces
   
0:00:05.00 0:00:06.00 D {Bo} <i>Styled</i>
